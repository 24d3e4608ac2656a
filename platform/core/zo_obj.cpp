/*
 * Builds value objects from a class code or from text and reads them back as integers, doubles,
 * logicals or strings. An object pairs a numeric class code with an untyped payload, and the code
 * decides which C++ type the payload is read as, so the two must change together. The scalar
 * number readers check code, payload and element count before fetching the element, because the
 * helpers do not check the count themselves. What cannot be read goes to refuse, which throws
 * std::invalid_argument.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "zenvol/host_messages.hpp"
#include "zenvol/zenvol.hpp"

namespace zenvol {

namespace {

template <class P> std::shared_ptr<payload_base> fresh() { return std::make_shared<P>(); }

template <class T> std::shared_ptr<payload_base> fresh_matrix() { return make_payload<matrix<T>>(); }

template <class T> std::shared_ptr<payload_base> fresh_sparse() { return std::make_shared<sparse_matrix<T>>(0, 0, 0); }

[[noreturn]] void refuse(const char* id) { throw std::invalid_argument(internal::host_text(id)); }

// What the readers of arguments say they could not read.
constexpr const char* not_numeric = "值必须为数值。";
constexpr const char* not_integer_scalar = "值必须为整数标量。";
constexpr const char* beyond_int64 = "整数值超出了 int64 的取值范围。";
constexpr const char* not_integer_array = "值必须为数值、字符或逻辑数组。";
constexpr const char* element_not_integer = "数组元素必须为整数。";
constexpr const char* element_beyond_int32 = "数组元素超出了 int32 的取值范围。";
constexpr const char* not_numeric_scalar = "值必须为数值标量。";
constexpr const char* not_logical_scalar = "值必须为数值或逻辑标量。";
constexpr const char* not_text_scalar = "输入必须为字符向量或字符串标量。";

// An element of a numeric, char or logical class as a double (the real part;
// char bytes count 0..255).
template <class T> double as_real_double(const T& x)
{
    // Where char is signed, a direct cast would turn byte 200 into -56.
    if constexpr (std::is_same_v<T, char>)
        return static_cast<double>(static_cast<unsigned char>(x));
    else if constexpr (std::is_same_v<T, logical>)
        return x ? 1.0 : 0.0;
    else if constexpr (is_complex_v<T>)
        return static_cast<double>(x.real());
    else
        return static_cast<double>(x);
}

// Reads element 0 of a numeric, char or logical value as a double (real part).
template <class Fn> auto with_first_element(const zo_obj& v, Fn&& fn)
{
    // The tag passed to the first callback carries the element type. The second runs for codes
    // without a dense class and spells out its return type because refuse yields no value to
    // deduce it from.
    return with_dense_element(
        v.type,
        [&](auto t) {
            using T = typename decltype(t)::type;
            return fn(as_real_double(v.get<matrix<T>>()[0]));
        },
        [&]() -> decltype(fn(0.0)) { refuse(not_numeric); });
}

template <class T> double sparse_first(const zo_obj& v)
{
    const auto& s = v.get<sparse_matrix<T>>();
    // With no stored entry the single element is an implicit zero, and pr()[0] must not be read.
    if (s.nnz() == 0)
        return 0.0;
    if constexpr (is_complex_v<T>)
        return static_cast<double>(s.pr()[0].real());
    else
        return static_cast<double>(s.pr()[0]);
}

bool imaginary_nonzero(const zo_obj& v)
{
    if (v.type == 11)
        return v.get<matrix<complex_double>>()[0].imag() != 0;
    if (v.type == 12)
        return v.get<matrix<complex_single>>()[0].imag() != 0;
    return false;
}

} // namespace

std::shared_ptr<payload_base> make_empty_payload(std::int32_t code)
{
    // A code without a case gives null, so reset can leave an object with no payload.
    switch (code) {
#define ZV_FRESH_DENSE(C, T) \
    case C: return fresh_matrix<T>();
        ZENVOL_DENSE_CLASSES(ZV_FRESH_DENSE)
#undef ZV_FRESH_DENSE
#define ZV_FRESH_SPARSE(C, T) \
    case C: return fresh_sparse<T>();
        ZENVOL_SPARSE_CLASSES(ZV_FRESH_SPARSE)
#undef ZV_FRESH_SPARSE
    case 15: return fresh<function_handle>();
    case 16: return std::make_shared<structure>(0, 0);
    case 17: return fresh_matrix<std::string>();
    case 19: return std::make_shared<handle>(nullptr);
    case 20: return std::make_shared<object>(nullptr);
    case 25: return std::make_shared<cell_array>(0, 0);
    case 31: return fresh<VariableList>();
    case 32: return fresh<table>();
    case 33: return fresh<datetime>();
    case 34: return fresh<duration>();
    case 35: return fresh<calendar_duration>();
    case 36: return fresh<timetable>();
    case 37: return fresh<timerange>();
    case 38: return fresh<categorical>();
    default: return nullptr;
    }
}

zo_obj::zo_obj(const char* text, std::int32_t code) : type(code)
{
    const char* t = text ? text : "";
    const std::size_t n = std::strlen(t);
    if (code == tc_string) {
        adopt(new matrix<std::string>(1, 1, std::string(t, n)));
        return;
    }
    // Any code but tc_string ends as char: "abc" makes 1x3, while null or empty text makes 0x0.
    type = tc_char;
    // The buffer starts uninitialized and is filled by copy_n; the unique_ptr owns it until adopt
    // takes over.
    std::unique_ptr<matrix<char>> m(new matrix<char>(n ? 1L : 0L, static_cast<long>(n), uninitialized));
    std::copy_n(t, n, m->data());
    adopt(m.release());
}

zo_obj::zo_obj(const char* text) : zo_obj(std::string(text ? text : "")) {}

zo_obj::zo_obj(const std::string& text) : type(tc_string) { adopt(new matrix<std::string>(dim_vec{1, 1}, text)); }

void zo_obj::fresh_payload(std::int32_t code)
{
    std::shared_ptr<payload_base> p = make_empty_payload(code);
    payload = std::static_pointer_cast<void>(p);
}

W zo_obj::create_from_nullptr(std::int32_t code) { return std::make_shared<zo_obj>(code, nullptr); }

W zo_obj::make_void(int flags)
{
    return std::make_shared<zo_obj>(tc_void, std::make_shared<void_payload>(flags));
}

bool zo_obj::is_void() const
{
    // Only bit 0 of the flags counts, so an object of the void class can still answer false here.
    return type == tc_void && payload && (get<void_payload>().flags() & 1) != 0;
}

void zo_obj::reset(std::int32_t code, bool)
{
    type = code;
    fresh_payload(code);
}

void zo_obj::copy_on_write(bool)
{
    // Call this before writing to a payload. More than one holder means another value object may
    // share it, so this one moves to a clone; a sole holder is written in place. References
    // fetched earlier still point at the shared payload.
    if (payload && payload.use_count() > 1)
        payload = std::static_pointer_cast<void>(base()->clone());
}

std::int64_t zo_obj::as_int() const
{
    // Codes 1 to 10 are the integer and real classes and 14 is logical; char, 13, is refused here
    // although as_int_mat takes it.
    if (!((type >= 1 && type <= 10) || type == 14) || !payload || base()->numel() != 1)
        refuse(not_integer_scalar);
    // 64-bit integers skip the path through double, which would round 9007199254740993 to
    // 9007199254740992.
    switch (type) {
    case 4: return get<matrix<int64>>()[0];
    case 8: {
        uint64 u = get<matrix<uint64>>()[0];
        if (u > static_cast<uint64>(std::numeric_limits<int64>::max()))
            refuse(beyond_int64);
        return static_cast<std::int64_t>(u);
    }
    default: break;
    }
    double d = with_first_element(*this, [](double x) { return x; });
    if (!std::isfinite(d) || d != std::floor(d))
        refuse(not_integer_scalar);
    // The upper limit is 2^63 itself and is excluded: the largest int64 has no exact double, so a
    // comparison with it would let 2^63 through.
    if (d < -9223372036854775808.0 || d >= 9223372036854775808.0)
        refuse(beyond_int64);
    return static_cast<std::int64_t>(d);
}

W zo_obj::as_int_mat() const
{
    if (!((type >= 1 && type <= 10) || type == 13 || type == 14) || !payload)
        refuse(not_integer_array);
    const dim_vec& d = base()->dims();
    auto* out = new matrix<int32>(d);
    // The result owns the matrix from here on, so a refusal in the middle of the loop does not
    // leak it.
    W result = std::make_shared<zo_obj>(tc_int32, out);
    long n = out->numel();
    auto put = [&](long i, double x) {
        if (!std::isfinite(x) || x != std::floor(x))
            refuse(element_not_integer);
        // Going through double loses nothing here: a 64-bit value large enough to be rounded is
        // already far outside int32.
        if (x < -2147483648.0 || x > 2147483647.0)
            refuse(element_beyond_int32);
        (*out)[i] = static_cast<int32>(x);
    };
    with_dense_element(
        type,
        [&](auto t) {
            using T = typename decltype(t)::type;
            const matrix<T>& m = get<matrix<T>>();
            for (long i = 0; i < n; ++i)
                put(i, as_real_double(m[i]));
        },
        [] {});
    return result;
}

double zo_obj::as_double() const
{
    if (!payload)
        refuse(not_numeric_scalar);
    if (base()->numel() == 1) {
        switch (type) {
#define ZV_SPARSE_FIRST(C, T) \
    case C: return sparse_first<T>(*this);
            ZENVOL_SPARSE_CLASSES(ZV_SPARSE_FIRST)
#undef ZV_SPARSE_FIRST
        default:
            if (is_dense_code(type))
                return with_first_element(*this, [](double x) { return x; });
        }
    }
    refuse(not_numeric_scalar);
}

bool zo_obj::as_bool() const
{
    double d;
    if (is_dense_code(type) && payload && base()->numel() == 1) {
        d = with_first_element(*this, [](double x) { return x; });
        // The first read sees only the real part, so 0+2i needs this second look to count as true.
        if (d == 0 && imaginary_nonzero(*this))
            d = 1;
    } else if (is_sparse_code(type) && payload && base()->numel() == 1) {
        d = as_double();
        // as_double gave the real part alone; a stored entry with real part 0 counts as true from
        // nnz() without a look at its value.
        if (d == 0 && (type == 28 || type == 29) && get<payload_base>().numel() == 1) {
            if (type == 28 && get<sparse_matrix<complex_double>>().nnz() > 0)
                d = 1;
            if (type == 29 && get<sparse_matrix<complex_single>>().nnz() > 0)
                d = 1;
        }
    } else {
        refuse(not_logical_scalar);
    }
    if (d != d)
        refuse(internal::nan_to_logical_id);
    return d != 0;
}

std::string zo_obj::as_string() const
{
    if (type == tc_char && payload) {
        const auto& m = get<matrix<char>>();
        // Row vectors and 0x0 give their bytes. Other shapes pass only when empty, as 3x0 does; a
        // 2x3 char matrix falls through to the refusal.
        if (m.ndims() == 2 && m.rows() <= 1)
            return std::string(m.data(), m.data() + m.numel());
        if (m.numel() == 0)
            return std::string();
    }
    if (type == tc_string && payload) {
        const auto& m = get<matrix<std::string>>();
        if (m.numel() == 1)
            return m[0];
    }
    refuse(not_text_scalar);
}

bool zo_obj::is_char_vector() const
{
    if (type != tc_char || !payload)
        return false;
    const auto& m = get<matrix<char>>();
    // A 0x0 char does not count here, while as_string and is_cell_of_char_vector accept it.
    return m.ndims() == 2 && m.rows() == 1;
}

bool zo_obj::is_cell_of_char_vector() const
{
    if (type != tc_cell || !payload)
        return false;
    // An empty cell passes, since no element speaks against it; a null element fails the whole
    // cell.
    for (const W& e : get<cell_array>()) {
        if (!e || e->type != tc_char)
            return false;
        const auto& m = e->get<matrix<char>>();
        if (m.ndims() != 2 || m.rows() > 1)
            return false;
    }
    return true;
}

const char* type_str(int code)
{
    // Codes without a name, such as 18, 23 and 24, give "unknown". The texts are literals, so the
    // caller must not free them.
    switch (code) {
    case 0: return "none";
    case 1: return "int8";
    case 2: return "int16";
    case 3: return "int32";
    case 4: return "int64";
    case 5: return "uint8";
    case 6: return "uint16";
    case 7: return "uint32";
    case 8: return "uint64";
    case 9: return "double";
    case 10: return "single";
    case 11: return "complex double";
    case 12: return "complex single";
    case 13: return "char";
    case 14: return "logical";
    case 15: return "function_handle";
    case 16: return "struct";
    case 17: return "string";
    case 19: return "handle";
    case 20: return "object";
    case 21: return "extern";
    case 22: return "void";
    case 25: return "cell";
    case 26: return "sparse double";
    case 27: return "sparse single";
    case 28: return "sparse complex double";
    case 29: return "sparse complex single";
    case 30: return "sparse logical";
    case 31: return "VariableList";
    case 32: return "table";
    case 33: return "datetime";
    case 34: return "duration";
    case 35: return "calendarDuration";
    case 36: return "timetable";
    case 37: return "timerange";
    case 38: return "categorical";
    default: return "unknown";
    }
}

} // namespace zenvol
