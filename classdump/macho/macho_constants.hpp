// Mach-O and fat-file constants the reader uses.
#pragma once

#include <cstdint>

namespace kuv::classdump::macho {

inline constexpr uint32_t kFatMagic = 0xCAFEBABE;  // always read big-endian
inline constexpr uint32_t kMagic32 = 0xFEEDFACE;
inline constexpr uint32_t kMagic64 = 0xFEEDFACF;
// The kCigam values are the two magics above with their bytes reversed, which is how a file of the
// opposite byte order appears.
inline constexpr uint32_t kCigam32 = 0xCEFAEDFE;
inline constexpr uint32_t kCigam64 = 0xCFFAEDFE;

inline constexpr uint32_t kFatHeaderSize = 8;
inline constexpr uint32_t kFatArchSize = 20;
inline constexpr uint32_t kHeaderSize32 = 28;
// Four bytes longer than the 32-bit header; load commands start right after it.
inline constexpr uint32_t kHeaderSize64 = 32;

inline constexpr uint32_t kFileTypeDylib = 6;

// This bit is part of the command number, so 0x22 and 0x80000022 are different commands and each
// needs its own case.
inline constexpr uint32_t kLoadCommandRequiredByDyld = 0x80000000;
inline constexpr uint32_t kLcSegment = 0x1;
inline constexpr uint32_t kLcSymtab = 0x2;
inline constexpr uint32_t kLcDysymtab = 0xb;
inline constexpr uint32_t kLcLoadDylib = 0xc;
inline constexpr uint32_t kLcIdDylib = 0xd;
inline constexpr uint32_t kLcLoadWeakDylib = 0x18 | kLoadCommandRequiredByDyld;
inline constexpr uint32_t kLcSegment64 = 0x19;
inline constexpr uint32_t kLcReexportDylib = 0x1f | kLoadCommandRequiredByDyld;
inline constexpr uint32_t kLcLazyLoadDylib = 0x20;
inline constexpr uint32_t kLcEncryptionInfo = 0x21;
inline constexpr uint32_t kLcDyldInfo = 0x22;
inline constexpr uint32_t kLcDyldInfoOnly = 0x22 | kLoadCommandRequiredByDyld;
inline constexpr uint32_t kLcLoadUpwardDylib = 0x23 | kLoadCommandRequiredByDyld;
inline constexpr uint32_t kLcEncryptionInfo64 = 0x2C;
inline constexpr uint32_t kLcDyldChainedFixups = 0x34 | kLoadCommandRequiredByDyld;

inline constexpr uint32_t kVmProtWrite = 0x2;

// nlist n_type bits.
inline constexpr uint8_t kNlistStab = 0xe0;
inline constexpr uint8_t kNlistExternal = 0x01;
// Apply this mask before comparing with a type. kNlistUndefined is zero and cannot be tested as a
// bit: an n_type of 0x01 masks to 0, which means undefined and, by kNlistExternal, external.
inline constexpr uint8_t kNlistTypeMask = 0x0e;
inline constexpr uint8_t kNlistUndefined = 0x0;

}  // namespace kuv::classdump::macho
