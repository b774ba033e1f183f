#pragma once
// Room for a text that a function writes and then hands on: on the stack
// up to `N` bytes, which the usual texts of its caller fit, on the heap
// beyond that. Internal to the libraries.
#include <cstddef>
#include <memory>

template <size_t N>
class PStackRoom {
public:
    explicit PStackRoom(size_t size) : _at(size <= N ? _local : (_heap.reset(new char[size]), _heap.get())) {}
    PStackRoom(const PStackRoom&) = delete;
    PStackRoom& operator=(const PStackRoom&) = delete;

    char* data() { return _at; }

private:
    char _local[N];
    std::unique_ptr<char[]> _heap;
    char* _at;
};
