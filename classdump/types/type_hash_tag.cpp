/*
 * Decomposes the type string, hashes it and writes the end of the digest as hex, so names spelled
 * with composed or decomposed characters get the same tag.
 */
#include "classdump/types/type_hash_tag.hpp"

#include <cstdlib>
#include <memory>

#include <nettle/sha1.h>
#include <utf8proc.h>

namespace kuv::classdump {

namespace {

struct FreeDeleter {
    void operator()(utf8proc_uint8_t* p) const { std::free(p); }
};

}  // namespace

std::string typeHashTag(std::string_view typeString) {
    utf8proc_uint8_t* decomposed = nullptr;
    const utf8proc_ssize_t length =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(typeString.data()),
                     static_cast<utf8proc_ssize_t>(typeString.size()), &decomposed,
                     static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_STABLE));
    // utf8proc allocates the buffer with malloc, so it must go back through free; a null pointer
    // is not passed to the deleter.
    const std::unique_ptr<utf8proc_uint8_t, FreeDeleter> owner(decomposed);

    sha1_ctx context;
    sha1_init(&context);
    // A negative length is utf8proc's error code and must not reach the size_t cast.
    if (length >= 0 && decomposed) {
        sha1_update(&context, static_cast<size_t>(length), decomposed);
    } else {
        sha1_update(&context, typeString.size(),
                    reinterpret_cast<const uint8_t*>(typeString.data()));
    }
    uint8_t digest[SHA1_DIGEST_SIZE];
    sha1_digest(&context, SHA1_DIGEST_SIZE, digest);

    static constexpr char kHex[] = "0123456789abcdef";
    std::string tag;
    tag.reserve(8);
    // The digest has 20 bytes; bytes 16 to 19 give two digits each, high half first.
    for (size_t i = SHA1_DIGEST_SIZE - 4; i < SHA1_DIGEST_SIZE; ++i) {
        tag += kHex[digest[i] >> 4];
        tag += kHex[digest[i] & 0xf];
    }
    return tag;
}

}  // namespace kuv::classdump
