#pragma once
// The record that carries everything from the keyboard to the world: four words,
// always copied by value. The pointers are borrowed; nobody deletes through them.
#include <allegro.h>

#include <cstdint>
#include <iosfwd>

// The library's dialog code has its own MSG_XCHAR macro; tavo has no dialogs, and
// the macro would turn our constant's name into a number.
#undef MSG_XCHAR

struct Message {
    std::uint32_t type;  // high 16 bits: the message class; 0 means "no message"
    std::int32_t param;  // MSG_MOVE: a direction code; MSG_XCHAR: the whole key value
    void* context;       // MSG_MOVE: the Map
    void* subject;       // MSG_MOVE: the Being
};

constexpr std::uint32_t MSG_RESERVED_0001 = 0x00010000;  // defined, never produced
constexpr std::uint32_t MSG_XCHAR = 0x01000000;          // a key nobody claimed
constexpr std::uint32_t MSG_MOVE = 0x02010000;           // walk one cell
constexpr std::uint32_t MSG_RESERVED_0202 = 0x02020000;  // defined, never produced

constexpr Message NULL_MESSAGE = {0, 0, nullptr, nullptr};

constexpr std::uint32_t messageClass(std::uint32_t type) { return type >> 16; }

// Writes "type(param,subject)" with type in upper-case hex with base, param in
// decimal and subject as a pointer; the stream keeps showbase/uppercase/hex.
std::ostream& operator<<(std::ostream& out, const Message& m);
// Reads type then param as two numbers in the stream's base; pointers untouched.
std::istream& operator>>(std::istream& in, Message& m);
