#pragma once
// The public interface, pinned member by member. Each line names a public
// member and the exact pointer type that code written against it relies on
// (return type, parameters, const). A member fits when its address converts
// to that type: the type picks one of a set of overloads, and a changed
// return type, parameter or const leaves no member that fits, so the build
// fails on the line that names it. A constructor is pinned by the arguments
// it takes.
#include <type_traits>

namespace vlo_interface {
template <class Pointer>
std::true_type fits(Pointer);
}  // namespace vlo_interface

#define VLO_MEMBER(member, ...) \
    static_assert(decltype(::vlo_interface::fits<__VA_ARGS__>(&member))::value, #member)
#define VLO_MAKES(...) static_assert(std::is_constructible_v<__VA_ARGS__>, #__VA_ARGS__)
