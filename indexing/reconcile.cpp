// Class reconciliation before indexed assignment.
#include "cellstruct/cellstruct.hpp"
#include "convert/convert.hpp"
#include "frame/frame.hpp"
#include "indexing/messages.hpp"
#include "indexing/reconcile.hpp"
#include "text/text.hpp"
#include "zenvol/numeric_cast.hpp"

namespace zenvol {

// Gives the target an object of its own, begun as a copy of input 0, so that work on it leaves the
// variable alone until settle() moves it back.
void working_target::start_as(int code)
{
    own_ = std::make_shared<zo_obj>(*input_);
    own_->reset(code, true);
}

// Returns the object to write into: own_ when start_as() made one, otherwise the variable itself.
// Both are detached first, so that a payload shared with another holder is not changed.
zo_obj& working_target::detach()
{
    if (own_) {
        own_->copy_on_write();
        return *own_;
    }
    // Input 0 is the variable's own object: the in-place form writes through it.
    auto& variable = const_cast<zo_obj&>(*input_);
    variable.copy_on_write();
    return variable;
}

void working_target::settle()
{
    if (!own_)
        return;
    // The result moves into the variable's existing object, so whoever holds that object sees it.
    // With own_ dropped, a second call does nothing.
    const_cast<zo_obj&>(*input_) = std::move(*own_);
    own_.reset();
}

void run_builtin_inplace(builtin_fn fn, V& value)
{
    Ins in{value};
    Outs out{std::make_shared<zo_obj>()};
    fn(in, out);
    // Replaced only once fn has returned, so an error thrown by fn leaves value as it was.
    value = out[0];
}

bool is_text_scalar(const zo_obj& v)
{
    if (v.type == tc_char) {
        // A 1-by-3 char counts as one text and a 3-by-1 char does not; an empty char passes
        // whatever its shape.
        const payload_base& m = *v.base();
        return m.is_empty() || (m.ndims() == 2 && m.rows() == 1);
    }
    return v.type == tc_string && v.base()->is_scalar();
}

// Class and shape must both match: a 1-by-0 double or an empty char is an ordinary value, not a
// deletion.
bool is_deletion_value(const zo_obj& v) { return v.type == tc_double && v.base()->dims() == dim_vec{0, 0}; }

void plugin_route(const char* who, int op, Ins& in, Outs& out, bool read)
{
    int status = 0;
    W result = internal::plugin_manager::get_instance().apply_operator(op, in, status);
    // An assignment relies on the operator to have changed the target itself;
    // when no plug-in answers, nothing changed, and that must not pass for success.
    if (!read) {
        if (status != 0)
            frame::internal_error(std::string(who) + ": the plug-in did not perform the assignment");
        return;
    }
    if (!result)
        frame::internal_error(std::string(who) + ": the plug-in returned no value");
    // An output object that already exists is assigned into, so its other holders see the result
    // too.
    if (out[0])
        *out[0] = *result;
    else
        out[0] = std::make_shared<zo_obj>(*result);
}

void missing_route(const char* what) { frame::internal_error(std::string("indexing: ") + what + " is not available"); }

namespace {

// Numbers of days as a new double array of milliseconds.
V days_to_milliseconds(const V& days)
{
    W ms = internal::matrix_numeric_cast<tc_double>(days);
    // The loop below scales in place, so the array must first stop sharing its payload. 1.5 days
    // become 129600000.
    ms->copy_on_write();
    for (double& x : ms->get<matrix<double>>())
        x *= 86400000.0;
    return ms;
}

// a_ and b_ keep the classes found at construction, while value_ changes class as builtins run on
// it. Steps after a conversion must therefore read value_->type, not b_.
class reconciler {
public:
    reconciler(working_target& target, V& value) : target_(target), value_(value), a_(target.value().type), b_(value->type)
    {
    }

    // Names the value's class before any conversion: text that turned into a complex number is
    // still reported as a string.
    [[noreturn]] void refuse() const { frame::user_error(msg::cannot_convert, type_str(b_), type_str(a_)); }

    // Brings the value to a dense class but not to the target's own: an int8 value for a double
    // target passes through unchanged.
    void dense_target()
    {
        if (is_sparse_code(value_->type))
            run_builtin_inplace(builtin_full, value_);
        else if (!is_dense_code(value_->type) && value_->type != tc_string)
            refuse();
        // Text becomes numbers (or characters) first, so that a complex
        // number in it promotes the target like any complex value.
        if (value_->type == tc_string)
            run_builtin_inplace(a_ == tc_char ? builtin_char : builtin_str2double, value_);
        promote_for(value_->type, a_ == tc_char || a_ == tc_logical);
    }

    // Dense and sparse values both pass in the form they have; only strings are converted.
    void sparse_target()
    {
        if (!is_dense_code(b_) && b_ != tc_string && !is_sparse_code(b_))
            refuse();
        if (b_ == tc_string)
            run_builtin_inplace(builtin_str2double, value_);
        promote_for(value_->type, a_ == tc_sparse_logical);
    }

    void string_target()
    {
        if (!is_dense_code(b_))
            refuse();
        run_builtin_inplace(builtin_string, value_);
    }

    // A value that is already a cell does not get here, since equal classes return early in
    // convert_assign_rhs.
    void cell_target() { run_builtin_inplace(builtin_num2cell, value_); }

    void table_target()
    {
        if (b_ == tc_cell) {
            // Looked up once, on first use; whether it was found is checked on every call.
            static const builtin_fn cell2table = lookup_builtin_function("cell2table");
            run_builtin_inplace(frame::require_builtin(cell2table, "\"cell2table\""), value_);
        } else if (b_ != tc_table && b_ != tc_timetable) {
            frame::user_error(msg::table_value);
        }
    }

    void datetime_target(bool target_exists)
    {
        if (b_ != tc_datetime)
            refuse();
        // Only an existing target has a time zone to agree with; a new variable accepts any.
        if (target_exists && !(target_.value().get<datetime>().timezone() == value_->get<datetime>().timezone()))
            frame::user_error(msg::datetime_zones);
    }

    void duration_target()
    {
        // A range test on class codes, so it depends on how they are numbered.
        if (b_ < tc_int8 || b_ > tc_single)
            frame::user_error(msg::duration_value);
        value_ = days_to_milliseconds(value_);
    }

private:
    // A complex value makes a real target complex of its precision; a
    // target that cannot hold complex numbers refuses it.
    void promote_for(int value_code, bool never_complex)
    {
        if (!is_complex_code(value_code) || is_complex_code(a_))
            return;
        if (never_complex)
            refuse();
        // Precision follows the target, not the value: a complex single value makes a double
        // target complex double.
        int code = tc_complex_double;
        if (a_ == tc_single)
            code = tc_complex_single;
        else if (is_sparse_code(a_))
            code = a_ == tc_sparse_single ? tc_sparse_complex_single : tc_sparse_complex_double;
        target_.replace(internal::matrix_numeric_cast(target_.shared(), code));
    }

    working_target& target_;
    V& value_;
    const int a_, b_;
};

} // namespace

void convert_assign_rhs(working_target& target, V& value, bool target_exists)
{
    const int a = target.type(), b = value->type;
    // Equal datetime classes go on, because their time zones must still be compared.
    if (a == b && a != tc_datetime)
        return;
    // Must precede every conversion: num2cell, for one, would change the empty value that marks a
    // deletion.
    if (is_deletion_value(*value))
        return;
    reconciler r(target, value);
    if (a <= 0)
        return;
    if (is_dense_code(a))
        return r.dense_target();
    if (is_sparse_code(a))
        return r.sparse_target();
    switch (a) {
    case tc_struct:
    // refuse() does not return, so control cannot fall into the string case.
    case tc_calendar_duration: r.refuse();
    case tc_string: return r.string_target();
    case tc_cell: return r.cell_target();
    case tc_table:
    case tc_timetable: return r.table_target();
    case tc_datetime: return r.datetime_target(target_exists);
    case tc_duration: return r.duration_target();
    case tc_categorical:
        if (!is_text_scalar(*value))
            frame::user_error(msg::categorical_value);
        return;
    default: return;
    }
}

} // namespace zenvol
