/*
 * Gathers the results of per-element function calls into one output value. The uniform collector
 * picks a storage strategy from the class of result 0 and allocates the whole array at that
 * moment; later values must be scalars of the same class. So index 0 has to be put first, with the
 * dims already set. The cell collector needs its output made beforehand by make_cell_result, takes
 * results of differing classes and shapes, and gets its gaps filled when the result is asked for.
 * element_call supplies the results, and both put functions treat a void one as nothing to store.
 */
#include <stdexcept>

#include "cellstruct/collectors.hpp"
#include "cellstruct/messages.hpp"
#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

namespace {

template <class... Args> [[noreturn]] void collector_error(const char* id, const Args&... args)
{
    throw std::runtime_error(sprintf_to_string(frame::tr(id), args...));
}

// The payload a strategy of class N allocates.
template <int N> struct container_of;
template <> struct container_of<tc_struct> {
    using type = structure;
};
template <> struct container_of<tc_string> {
    using type = matrix<std::string>;
};
template <> struct container_of<tc_cell> {
    using type = cell_array;
};
template <> struct container_of<tc_datetime> {
    using type = datetime;
};
template <> struct container_of<tc_duration> {
    using type = duration;
};
template <> struct container_of<tc_calendar_duration> {
    using type = calendar_duration;
};

// The dense classes share the matrix template, so container_of needs entries just for the others.
// The caller hands the raw pointer straight to a zo_obj.
template <int N> auto make_container(const dim_vec& dims)
{
    if constexpr (is_dense_code(N))
        return new matrix<element_t<N>>(dims);
    else
        return new typename container_of<N>::type(dims);
}

} // namespace

template <int N> class cellfun_to_array::impl_with_type final : public cellfun_to_array::impl {
public:
    void allocate(W& output, const dim_vec& dims) override { output = std::make_shared<zo_obj>(N, make_container<N>(dims)); }

    void store(W& output, long index, const W& result) override
    {
        // Messages count elements from 1: a failure at index 4 is reported as position 5.
        const long position = index + 1;
        // Both checks run before the output is touched, so a rejected result leaves it as it was.
        // The get calls below rely on the class being exactly N.
        if (result->type != N)
            collector_error(cellstruct_msg::type_mismatch, static_cast<int>(position), type_str(N), type_str(result->type));
        if (!internal::is_scalar(result))
            collector_error(cellstruct_msg::not_scalar, static_cast<int>(position));
        // Has to precede the payload references taken below, since detaching from a shared payload
        // may replace it.
        output->copy_on_write();
        if constexpr (is_dense_code(N)) {
            using T = element_t<N>;
            output->get<matrix<T>>()[index] = result->get<matrix<T>>()[0];
        } else if constexpr (N == tc_struct) {
            auto& s = output->get<structure>();
            const auto& r = result->get<structure>();
            // At index 0 the new struct array has no fields yet, so there is nothing to compare;
            // that first result defines the field names for all later ones.
            if (index > 0 && !internal::has_identical_fieldnames(s, r))
                collector_error(cellstruct_msg::struct_fields, static_cast<int>(position));
            // Runs for every result: index 0 brings the fields in, later results reach the same
            // tables by name. Each value goes into a new zo_obj, so the output does not hold the
            // result's own object.
            for (const std::string& name : r.fieldnames())
                s.create_field_table(name)[index] = std::make_shared<zo_obj>(*r.get_field_table(name)[0]);
        } else if constexpr (N == tc_string) {
            output->get<matrix<std::string>>()[index] = result->get<matrix<std::string>>()[0];
        } else if constexpr (N == tc_cell) {
            *output->get<cell_array>()[index] = *result->get<cell_array>()[0];
        } else if constexpr (N == tc_datetime) {
            const auto& r = result->get<datetime>();
            // The first result sets the time zone and format of the whole array; later results
            // contribute just their data value.
            if (index == 0)
                internal::set_datetime_timezone(output, r.timezone(), r.format_utf8());
            output->get<datetime>().data()[index] = r.data()[0];
        } else if constexpr (N == tc_duration) {
            const auto& r = result->get<duration>();
            if (index == 0)
                output->get<duration>().set_format(r.get_format());
            output->get<duration>().data()[index] = r.data()[0];
        } else {
            const auto& r = result->get<calendar_duration>();
            if (index == 0)
                output->get<calendar_duration>().set_format(r.get_format());
            output->get<calendar_duration>().data()[index] = r.data()[0];
        }
    }
};

namespace {

// Turns the run-time class code into a strategy with that class fixed at compile time. A class
// that cannot be collected gives null, which cellfun_to_array_put reports as an error.
std::unique_ptr<cellfun_to_array::impl> strategy_for(int code)
{
    if (is_dense_code(code))
        return frame::dispatch_dense(
            code,
            [](auto t) -> std::unique_ptr<cellfun_to_array::impl> {
                using T = typename decltype(t)::type;
                return std::make_unique<cellfun_to_array::impl_with_type<class_code_v<T>>>();
            },
            [] { return std::unique_ptr<cellfun_to_array::impl>(); });
    switch (code) {
    case tc_struct: return std::make_unique<cellfun_to_array::impl_with_type<tc_struct>>();
    case tc_string: return std::make_unique<cellfun_to_array::impl_with_type<tc_string>>();
    case tc_cell: return std::make_unique<cellfun_to_array::impl_with_type<tc_cell>>();
    case tc_datetime: return std::make_unique<cellfun_to_array::impl_with_type<tc_datetime>>();
    case tc_duration: return std::make_unique<cellfun_to_array::impl_with_type<tc_duration>>();
    case tc_calendar_duration: return std::make_unique<cellfun_to_array::impl_with_type<tc_calendar_duration>>();
    default: return nullptr;
    }
}

} // namespace

// Takes results in index order. Result 0 decides between collecting and staying inactive; every
// later call depends on the strategy it left behind.
void cellfun_to_array_put(cellfun_to_array& c, long index, const W& result)
{
    if (index == 0) {
        // Nothing is allocated here, so strategy stays null, and that is how a later call
        // recognises that the first result was void.
        if (result->type == tc_void) {
            c.active = false;
            c.inactive = true;
            return;
        }
        c.strategy = strategy_for(result->type);
        if (!c.strategy)
            collector_error(cellstruct_msg::uniform_class, type_str(result->type));
        // The array gets its full size from dims before the first store. active is set last, so an
        // error in either step leaves it false.
        c.strategy->allocate(c.output, c.dims);
        c.strategy->store(c.output, 0, result);
        c.active = true;
        return;
    }
    // A void result after a real one is skipped, and its element keeps the value it got at
    // allocation.
    if (result->type == tc_void)
        return;
    // After a void first result there is no class to hold a value.
    if (!c.strategy)
        collector_error(cellstruct_msg::type_mismatch, static_cast<int>(index + 1), type_str(tc_void), type_str(result->type));
    c.strategy->store(c.output, index, result);
}

// The elements are the results themselves: none is made before its result.
W make_cell_result(const dim_vec& dims) { return make_value_of<cell_array>(tc_cell, dims, W()); }

void cell_collector_put(cell_collector& c, long index, W&& result)
{
    W& element = c.output->get<cell_array>()[index];
    // A void result fills its element but does not set stored, so a run of void results alone
    // still makes cell_collector_result return null.
    if (result->type == tc_void) {
        element = make_value_of<matrix<double>>(tc_double);
        return;
    }
    c.stored = true;
    // A result that something else still holds is copied, sharing its payload.
    element = result.use_count() == 1 ? std::move(result) : make_value(*result);
}

W cell_collector_result(cell_collector& c)
{
    if (!c.stored)
        return nullptr;
    // make_cell_result fills the cell with null pointers, and they must be replaced before the
    // cell is handed out because readers dereference the elements.
    for (W& e : c.output->get<cell_array>())
        if (!e)
            e = make_value_of<matrix<double>>(tc_double);
    return c.output;
}

namespace cellstruct {

W element_call(Ins& args, bool no_output)
{
    // The object placed in the slot tells the callee whether a value is wanted. If a function
    // leaves the void placeholder untouched, the caller gets a void result, not null.
    Outs slot{no_output ? zo_obj::make_void(1) : std::make_shared<zo_obj>()};
    feval(args, slot);
    if (slot[0]->type == tc_none)
        return nullptr;
    return slot[0];
}

void write_no_value(Outs& out) { frame::write_result(out, 0, zo_obj()); }

} // namespace cellstruct
} // namespace zenvol
