// The stand-in extension interface: a zqArray holds a host value; plug-in
// values (code 21) carry a pointer under a type id whose routines release
// and describe it.
#include <cstdarg>
#include <cstdio>
#include <map>

#include "zox_host.hpp"

using namespace zenvol;

namespace zox {

namespace {

// Head of the chain of open scopes, linked through outer_; null when none is open.
call_scope* innermost = nullptr;

std::vector<std::unique_ptr<zqArray>>& process_arrays()
{
    static std::vector<std::unique_ptr<zqArray>> arrays;
    return arrays;
}

std::map<std::int32_t, cstruct_type>& cstruct_types()
{
    static std::map<std::int32_t, cstruct_type> types;
    return types;
}

const cstruct_type* find_type(std::int32_t id)
{
    auto it = cstruct_types().find(id);
    return it == cstruct_types().end() ? nullptr : &it->second;
}

// One reference to a carried object, given back when the last value carrying it goes.
class carried_object {
public:
    carried_object(std::int32_t id, void* object) : id_(id), object_(object) {}
    ~carried_object()
    {
        // A type withdrawn with its library can no longer release: the object stays.
        if (const cstruct_type* t = find_type(id_); t && t->release && object_)
            t->release(object_);
    }
    carried_object(const carried_object&) = delete;
    carried_object& operator=(const carried_object&) = delete;
    std::int32_t id() const { return id_; }
    void* object() const { return object_; }

private:
    std::int32_t id_;
    void* object_;
};

// Payload of a value made by zqCreateCStruct. Copies share the carried
// object: the host never changes it, so a deep copy would only add a reference.
class cstruct_payload final : public plugin_payload {
public:
    explicit cstruct_payload(std::shared_ptr<carried_object> held) : held_(std::move(held)) {}
    const carried_object& held() const { return *held_; }
    std::string display() const override
    {
        // A withdrawn type, or one without a describe routine, falls back to the base class text.
        // Otherwise a description "python 3" is shown as "<python 3>".
        const cstruct_type* t = find_type(held_->id());
        if (!t || !t->describe)
            return plugin_payload::display();
        return "<" + t->describe(held_->object()) + ">";
    }
    std::shared_ptr<payload_base> clone() const override { return std::make_shared<cstruct_payload>(held_); }

private:
    std::shared_ptr<carried_object> held_;
};

// Null stands for both a null handle and a handle with no value, so the entries below need a
// single test.
const zo_obj* value_of(const zqArray* v) { return v && v->value ? v->value.get() : nullptr; }

// T must be the element type that belongs to code: the type code is the only check made here
// before the payload is read as matrix<T>.
template <class T> const matrix<T>* dense(const zqArray* v, std::int32_t code)
{
    const zo_obj* o = value_of(v);
    return o && o->type == code && o->base() ? &o->get<matrix<T>>() : nullptr;
}

} // namespace

call_scope::call_scope() : outer_(innermost) { innermost = this; }

// Scopes must close in reverse order of opening. innermost is reset before arrays_ is destroyed,
// so a handle made by a release routine during that cleanup goes to the outer scope.
call_scope::~call_scope() { innermost = outer_; }

const zqArray* call_scope::input(V v)
{
    arrays_.push_back(std::make_unique<zqArray>(zqArray{std::move(v)}));
    return arrays_.back().get();
}

zqArray* make_array(V v)
{
    auto& owner = innermost ? innermost->arrays_ : process_arrays();
    // Each zqArray has its own allocation, so handles already given out keep their address when
    // the vector grows.
    owner.push_back(std::make_unique<zqArray>(zqArray{std::move(v)}));
    return owner.back().get();
}

std::int32_t define_cstruct_type(const cstruct_type& type)
{
    static std::int32_t last = 0;
    // Ids start at 1 and are not reused after a withdrawal, so a value left over from a withdrawn
    // type cannot match a later one.
    cstruct_types()[++last] = type;
    return last;
}

void withdraw_cstruct_type(std::int32_t id) { cstruct_types().erase(id); }

void* carried(const zo_obj& v, std::int32_t type_id)
{
    if (v.type != tc_extern || !v.base())
        return nullptr;
    // The type code alone does not prove the payload class, so the cast result is tested before
    // the id is compared.
    const auto* p = dynamic_cast<const cstruct_payload*>(v.base());
    return p && p->held().id() == type_id ? p->held().object() : nullptr;
}

std::map<std::string, V>& workspace()
{
    static std::map<std::string, V> w;
    return w;
}

} // namespace zox

extern "C" {

bool zqIsRealDouble(const zqArray* v) { return zox::dense<double>(v, tc_double) != nullptr; }

bool zqIsDouble(const zqArray* v)
{
    const zo_obj* o = zox::value_of(v);
    return o && (o->type == tc_double || o->type == tc_complex_double);
}

bool zqIsChar(const zqArray* v)
{
    const zo_obj* o = zox::value_of(v);
    return o && o->type == tc_char;
}

bool zqIsString(const zqArray* v)
{
    const zo_obj* o = zox::value_of(v);
    return o && o->type == tc_string;
}

long zqGetNumberOfElements(const zqArray* v)
{
    const zo_obj* o = zox::value_of(v);
    return o && o->base() ? o->base()->numel() : 0;
}

long zqGetM(const zqArray* v)
{
    const zo_obj* o = zox::value_of(v);
    return o && o->base() ? o->base()->rows() : 0;
}

long zqGetN(const zqArray* v)
{
    const zo_obj* o = zox::value_of(v);
    if (!o || !o->base())
        return 0;
    const dim_vec& d = o->base()->dims();
    // Extents 2x3x4 give 3*4 = 12, which with the 2 rows of zqGetM accounts for all 24 elements. A
    // zero extent after the rows makes the result 0.
    long n = 1;
    for (std::size_t k = 1; k < d.size(); ++k)
        n *= d[k];
    return n;
}

const double* zqGetDoublesRO(const zqArray* v)
{
    if (const auto* m = zox::dense<double>(v, tc_double))
        return m->data();
    // The elements 1+2i and 3+4i are read as 1, 2, 3, 4, so a complex array yields twice as many
    // doubles as zqGetNumberOfElements reports.
    if (const auto* m = zox::dense<complex_double>(v, tc_complex_double))
        return reinterpret_cast<const double*>(m->data());
    return nullptr;
}

const char* zqGetCharsRO(const zqArray* v)
{
    const auto* m = zox::dense<char>(v, tc_char);
    return m ? m->data() : nullptr;
}

const char* zqGetString(const zqArray* v, long k)
{
    const auto* m = zox::dense<std::string>(v, tc_string);
    // k counts from 0. The text is not copied: the pointer leads into the stored string and goes
    // stale with it.
    return m && k >= 0 && k < m->numel() ? m->data()[k].c_str() : nullptr;
}

zqArray* zqCreateCStruct(int32_t type_id, void* object)
{
    // This holder takes over the caller's reference. Clones of the payload share the holder, so
    // the release routine runs once, after the last of them is gone.
    auto held = std::make_shared<zox::carried_object>(type_id, object);
    return zox::make_array(std::make_shared<zo_obj>(tc_extern, std::make_shared<zox::cstruct_payload>(std::move(held))));
}

void* zqGetCStruct(int32_t type_id, const zqArray* v)
{
    const zo_obj* o = zox::value_of(v);
    return o ? zox::carried(*o, type_id) : nullptr;
}

void zqErrMsgTxt(const char* message) { throw zox::raised_error(message ? message : ""); }

void zqPrintf(const char* format, ...)
{
    if (!format)
        return;
    va_list args, again;
    va_start(args, format);
    // The measuring pass uses up args, so the writing pass needs its own copy.
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    if (n > 0) {
        // vsnprintf also writes a terminating NUL: for "x=%d" with 42, n is 4, the buffer gets 5
        // bytes and is then cut back to 4. A negative n, meaning a formatting error, prints
        // nothing.
        text.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<std::size_t>(n));
    }
    va_end(again);
    if (!text.empty())
        write_to_cout_flush(text);
}

int zqAddVariable(const char* name, const zqArray* v, int scope)
{
    const zo_obj* o = zox::value_of(v);
    if (!name || !*name || !o || scope != 1)
        return 1;
    // Stores the value rather than the handle, so the variable outlives the scope that frees v.
    zox::workspace()[name] = v->value;
    return 0;
}

} // extern "C"
