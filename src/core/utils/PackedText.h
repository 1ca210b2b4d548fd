#pragma once

#include <QString>
#include <string_view>

// The QString of UTF-8 bytes, its characters placed beside those of the texts this thread made
// just before it, in one shared allocation: the tens of thousands of short texts of a large answer
// then cost a few hundred allocations rather than one each, and as few frees when they go. Each
// string holds a reference on its block, so a block lives while any of its strings does, whatever
// thread lets it go; a string that is changed gets its own copy first, as any shared QString does.
// Meant for texts that live and die together (the records of one list); empty and long texts get
// their own allocation.
QString packedText(std::string_view utf8);
