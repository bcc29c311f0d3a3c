// Prints parsed types as C declarations, the variable name wrapped by its
// type from the inside out. One formatter per use (instance variables,
// methods, properties, structure declarations, block signatures), each with
// its own expansion rules and indentation.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "classdump/types/objc_type.hpp"

namespace kuv::classdump {

enum class FormatterRole : uint8_t {
    InstanceVariable,
    Method,
    Property,
    StructureDeclaration,
    BlockSignature,
};

// Receives every class and protocol name that a formatter prints, so that
// the file being written can forward-declare them.
class TypeNameSink {
public:
    virtual void addClassName(std::string_view name) = 0;
    virtual void addProtocolName(std::string_view name) = 0;

protected:
    ~TypeNameSink() = default;
};

// What the structure tables know of one structure or union.
struct StructureLookup {
    const std::string* typedefName = nullptr;  // invented or declared typedef name
    bool markedForExpansion = true;            // also for structures the tables do not hold
};

class StructureNames {
public:
    virtual StructureLookup lookupStructure(const ObjCType& structure) const = 0;

protected:
    ~StructureNames() = default;
};

struct FormatterSettings {
    bool expandAtLevelZero = false;
    bool expandMarked = false;
    int baseLevel = 0;
    bool reportsNames = false;
    bool findsTypedefNames = true;
};

FormatterSettings settingsFor(FormatterRole role);

class TypeFormatter {
public:
    // `structures` and `sink` may be null (no tables: every structure counts
    // as marked for expansion; nothing reported).
    TypeFormatter(FormatterRole role, const StructureNames* structures, TypeNameSink* sink);

    FormatterRole role() const { return role_; }

    // A top-level variable (instance variable, property, block parameter or
    // return type): bare "c" prints "BOOL".
    void appendVariable(std::string& out, const ObjCType& type,
                        std::optional<std::string_view> name) const;

    // The type around `name` at a structure nesting level.
    void appendType(std::string& out, const ObjCType& type, std::optional<std::string_view> name,
                    int level) const;

private:
    void appendObject(std::string& out, const ObjCType& type,
                      std::optional<std::string_view> name) const;
    void appendBlock(std::string& out, const ObjCType& type,
                     std::optional<std::string_view> name) const;
    void appendStructure(std::string& out, const ObjCType& type,
                         std::optional<std::string_view> name, int level) const;

    FormatterRole role_;
    FormatterSettings settings_;
    const StructureNames* structures_;
    TypeNameSink* sink_;
};

// "vector<int,std::allocator<int> >" prints as "vector<int, std::allocator<int>>".
void appendStructureName(std::string& out, std::string_view name);

}  // namespace kuv::classdump
