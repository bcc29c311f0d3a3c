// Type strings: parsed types encoded again, as keys of the structure tables
// and as the text that hash tags are made from.
#pragma once

#include <string>

#include "classdump/types/objc_type.hpp"

namespace kuv::classdump {

// The full type string: member names in double quotes before their types,
// typed objects with their class names ({CGRect="origin"{CGPoint="x"d"y"d}...}).
// A structure name beginning with "$" is written as "?".
std::string fullTypeString(const ObjCType& type);

// The same without member names and object class names ({CGRect={CGPoint=dd}...}).
std::string bareTypeString(const ObjCType& type);

void appendFullTypeString(std::string& out, const ObjCType& type);
void appendBareTypeString(std::string& out, const ObjCType& type);

// 1 for a structure or union whose members hold none, else one more than its
// deepest member; pointers, arrays and modifiers have the depth of what they
// hold; anything else 0.
int structureDepth(const ObjCType& type);

}  // namespace kuv::classdump
