// Values worked out once per distinct encoding string. Images repeat the
// same few ivar, method and property encodings thousands of times, and
// parsing and preparing one for printing costs far more than a lookup.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kuv::classdump {

// A hostile image could hold endless distinct encodings, each merged into a
// large type: the memo keeps values up to a total of `nodeLimit` type nodes,
// and makes the rest afresh each time, kept only until forgetTransient().
template <class Value>
class EncodingMemo {
public:
    explicit EncodingMemo(size_t nodeLimit) : nodesLeft_(nodeLimit) {}

    // `make(key)` builds the value; views it returns may point into the key
    // it is given, which lives as long as the value. `nodes(value)` weighs it.
    template <class Make, class Nodes>
    const Value& get(std::string_view key, Make&& make, Nodes&& nodes) {
        if (const auto it = memo_.find(key); it != memo_.end()) return it->second;
        const auto it = memo_.try_emplace(std::string(key)).first;
        it->second = make(std::string_view(it->first));
        const size_t weight = nodes(it->second);
        if (weight <= nodesLeft_) {
            nodesLeft_ -= weight;
            return it->second;
        }
        // The node keeps its key and value in place when taken out.
        transient_.push_back(memo_.extract(it));
        return transient_.back().mapped();
    }

    // Drops the values that did not fit.
    void forgetTransient() { transient_.clear(); }

private:
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };

    using Memo = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
    Memo memo_;
    std::deque<typename Memo::node_type> transient_;
    size_t nodesLeft_;
};

}  // namespace kuv::classdump
