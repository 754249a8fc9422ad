#pragma once
// A cell, a unit step or a pixel offset: two signed integers, y growing downward.
#include <cstdint>

struct Point {
    std::int32_t x;
    std::int32_t y;
};

constexpr Point VEC_ZERO = {0, 0};
constexpr Point VEC_UP = {0, -1};
constexpr Point VEC_DOWN = {0, 1};
constexpr Point VEC_RIGHT = {1, 0};
constexpr Point VEC_LEFT = {-1, 0};

constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
constexpr Point operator*(std::int32_t k, Point p) { return {k * p.x, k * p.y}; }
constexpr bool operator==(Point a, Point b) { return a.x == b.x && a.y == b.y; }
constexpr bool operator!=(Point a, Point b) { return !(a == b); }
