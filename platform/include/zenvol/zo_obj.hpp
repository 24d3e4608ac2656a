#pragma once
// A value of the language: a type code and a shared payload.
#include <string>
#include <type_traits>
#include <utility>

#include "zenvol/matrix.hpp"

namespace zenvol {

class zo_obj {
public:
    std::int32_t type = tc_none;
    // Points at the payload's payload_base subobject; deleted as its class.
    std::shared_ptr<void> payload;

    zo_obj() = default;

    // 1x1 array of the scalar's class.
    template <class T, std::enable_if_t<(class_code_v<T> >= 1 && class_code_v<T> <= 14), int> = 0>
    explicit zo_obj(T x) : type(class_code_v<T>)
    {
        using E = element_t<class_code_v<T>>;
        adopt(new matrix<E>(1, 1, static_cast<E>(x)));
    }
    // 1xn char row of the bytes up to the terminating zero (code 13), or a string scalar (code 17).
    zo_obj(const char* text, std::int32_t code);
    // String scalars, exact bytes.
    explicit zo_obj(const char* text);
    explicit zo_obj(const std::string& text);

    // Adopts a heap payload; a null payload gets a fresh 0x0 payload of the class.
    template <class P> zo_obj(std::int32_t code, P* p) : type(code)
    {
        if (p)
            adopt(p);
        else
            fresh_payload(code);
    }
    zo_obj(std::int32_t code, std::nullptr_t) : type(code) { fresh_payload(code); }
    template <class P> zo_obj(std::int32_t code, std::shared_ptr<P> p) : type(code)
    {
        if (p)
            payload = std::static_pointer_cast<void>(std::static_pointer_cast<payload_base>(std::move(p)));
        else
            fresh_payload(code);
    }

    zo_obj(const zo_obj&) = default;
    zo_obj(zo_obj&&) noexcept = default;
    zo_obj& operator=(const zo_obj&) = default;
    zo_obj& operator=(zo_obj&&) noexcept = default;
    ~zo_obj() = default;

    static W create_from_nullptr(std::int32_t code);
    static W make_void(int flags);
    template <class T> static W make_matrix(long r, long c)
    {
        return std::make_shared<zo_obj>(class_code_v<T>, new matrix<T>(r, c));
    }
    template <class T> static W make_matrix(const dim_vec& d)
    {
        return std::make_shared<zo_obj>(class_code_v<T>, new matrix<T>(d));
    }

    bool is_void() const;

    payload_base* base() { return static_cast<payload_base*>(payload.get()); }
    const payload_base* base() const { return static_cast<const payload_base*>(payload.get()); }
    template <class P> P& get() { return *static_cast<P*>(base()); }
    template <class P> const P& get() const { return *static_cast<const P*>(base()); }

    // A fresh, unshared, empty (0x0) payload of the class; the void flag is cleared.
    void reset(std::int32_t code, bool = false);
    // Deep-copies a shared payload so that this value owns it alone.
    void copy_on_write(bool = false);

    std::int64_t as_int() const;
    W as_int_mat() const;
    double as_double() const;
    bool as_bool() const;
    std::string as_string() const;
    bool is_char_vector() const;
    bool is_cell_of_char_vector() const;

private:
    // The control block takes a small block, as the payload itself does.
    template <class P> void adopt(P* p)
    {
        payload = std::static_pointer_cast<void>(
            std::shared_ptr<payload_base>(p, std::default_delete<P>(), small_allocator<P>()));
    }
    void fresh_payload(std::int32_t code);
};

namespace internal {

// Rooms of 8 to 64 bytes, in steps of 8: the few elements of a short row or
// a scalar lie in their payload's block.
inline constexpr std::size_t most_room_bytes = 64;

template <class P> struct plain_matrix : std::false_type {};
template <class T>
struct plain_matrix<matrix<T>> : std::bool_constant<std::is_trivially_copyable_v<T> && alignof(T) <= 8> {};

template <class T, std::size_t... K>
std::shared_ptr<matrix<T>> matrix_in_room(long r, long c, std::size_t rooms, std::index_sequence<K...>)
{
    std::shared_ptr<matrix<T>> m;
    ((rooms == K + 1 ? (m = std::allocate_shared<matrix_with_room<T, 8 * (K + 1)>>(
                            small_allocator<matrix_with_room<T, 8 * (K + 1)>>(), r, c),
                        true)
                     : false) ||
     ...);
    return m;
}

// An r-by-c matrix of plain elements with its elements in its own block
// when they take at most most_room_bytes; null otherwise.
template <class T> std::shared_ptr<matrix<T>> matrix_in_place(long r, long c)
{
    if (r <= 0 || c <= 0 || r > static_cast<long>(most_room_bytes) || c > static_cast<long>(most_room_bytes))
        return nullptr;
    const std::size_t bytes = static_cast<std::size_t>(r * c) * sizeof(T);
    if (bytes > most_room_bytes)
        return nullptr;
    return matrix_in_room<T>(r, c, (bytes + 7) / 8, std::make_index_sequence<most_room_bytes / 8>());
}

// A plain matrix made as (rows, columns, uninitialized) or (rows, columns,
// fill) in place; null for anything else.
template <class P, class R, class C, class X> std::shared_ptr<P> small_matrix(const R& r, const C& c, const X& x)
{
    if constexpr (plain_matrix<P>::value && std::is_integral_v<R> && std::is_integral_v<C>) {
        using T = typename P::value_type;
        if constexpr (std::is_same_v<X, uninitialized_t>) {
            return matrix_in_place<T>(static_cast<long>(r), static_cast<long>(c));
        } else if constexpr (std::is_convertible_v<const X&, T>) {
            auto m = matrix_in_place<T>(static_cast<long>(r), static_cast<long>(c));
            if (m)
                std::fill_n(m->data(), m->numel(), static_cast<T>(x));
            return m;
        }
    }
    return nullptr;
}

} // namespace internal

// A payload made in one small block with its control block; a plain matrix
// of a few elements made as (rows, columns, uninitialized or fill) has them
// in that block too.
template <class P, class... A> std::shared_ptr<P> make_payload(A&&... a)
{
    if constexpr (sizeof...(A) == 3 && internal::plain_matrix<P>::value)
        if (auto m = internal::small_matrix<P>(std::as_const(a)...))
            return m;
    return std::allocate_shared<P>(small_allocator<P>(), std::forward<A>(a)...);
}

// A value object made in one small block with its control block (the
// arguments are zo_obj's): the way to make the elements of a large cell. Only
// zo_obj's arguments make it a candidate, so that helpers of the same name
// elsewhere keep their calls.
template <class... A>
    requires std::is_constructible_v<zo_obj, A...>
W make_value(A&&... a)
{
    return std::allocate_shared<zo_obj>(small_allocator<zo_obj>(), std::forward<A>(a)...);
}

// A value of class `code` holding a fresh payload P(a...): two small blocks
// and nothing else for a small value.
template <class P, class... A> W make_value_of(std::int32_t code, A&&... a)
{
    return make_value(code, make_payload<P>(std::forward<A>(a)...));
}

// Fresh empty payload of a class (null for 0, 21 and 22).
std::shared_ptr<payload_base> make_empty_payload(std::int32_t code);

// The class name of a type code; never throws.
const char* type_str(int code);

} // namespace zenvol
