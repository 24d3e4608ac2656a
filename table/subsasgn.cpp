// t(rows,vars) = value and t(rows,vars) = [] on tables and timetables. An
// assignment writes into copies of the variables it touches and replaces
// the target only once every write has succeeded; a deletion changes the
// target in place.
#include <cmath>
#include <deque>
#include <limits>
#include <memory>

#include "frame/frame.hpp"
#include "indexing/indexing.hpp"
#include "table/assign.hpp"
#include "table/messages.hpp"
#include "table/subscript.hpp"

namespace zenvol {

namespace {

// Appends prefix<k+1> for k = from .. to-1; a name already present gets
// "_1", "_2", ... until it is free.
void append_numbered_names(std::vector<std::string>& names, const char* prefix, long from, long to)
{
    for (long k = from; k < to; ++k) {
        const std::string base = prefix + std::to_string(k + 1);
        std::string candidate = base;
        for (long m = 1; std::find(names.begin(), names.end(), candidate) != names.end(); ++m)
            candidate = base + "_" + std::to_string(m);
        names.push_back(candidate);
    }
}

std::string zone_id_of(const timetable& t)
{
    if (!t.has_timezone())
        return {};
    icu::UnicodeString id;
    std::string text;
    t.timezone().getID(id).toUTF8String(text);
    return text;
}

// The result takes the target's kind of row times, its zone and format.
void transfer_row_times(const timetable& old, timetable& result, std::vector<double> times)
{
    if (old.is_row_names_datetime()) {
        result.set_row_names_by_datetime(std::move(times));
        result.set_timezone(zone_id_of(old));
    } else {
        result.set_row_names_by_duration(std::move(times));
    }
    result.set_format(old.format());
}

void delete_from_table(zo_obj& target, const table_subscript_info& info)
{
    auto& t = target.get<tabular_base>();
    switch (info.mode) {
    case mode_rows_colon: {
        const auto& gone = info.row_positions; // sorted, distinct
        if (gone.empty())
            return;
        if (static_cast<long>(gone.size()) == t.height()) {
            t.resize_rows(0);
            return;
        }
        std::vector<long> kept;
        kept.reserve(static_cast<std::size_t>(t.height()) - gone.size());
        std::size_t g = 0;
        for (long r = 0; r < t.height(); ++r) {
            if (g < gone.size() && gone[g] == r)
                ++g;
            else
                kept.push_back(r);
        }
        W result = std::make_shared<zo_obj>();
        select_table_rows(std::make_shared<zo_obj>(target), kept, result, true, {});
        target = std::move(*result);
        return;
    }
    case mode_colon_cols: {
        long removed = 0;
        for (long p : info.var_positions)
            t.remove_column(p - removed++);
        return;
    }
    case mode_colon_colon: t.resize_rows(0); return;
    default: frame::user_error(msg::invalid_mode);
    }
}

// A table variable left by a write, to be assigned as t2(rows,:) = value.
struct nested_write {
    W variable;
    V value;
};

class table_assignment {
public:
    table_assignment(zo_obj& target, const V& value, const table_subscript_info& info)
        : target_(target), value_(value->get<tabular_base>()), info_(info),
          old_(target.get<tabular_base>()), slots_(static_cast<std::size_t>(info.width))
    {
        vr_ = value_.height();
        vc_ = value_.width();
        one_element_ = vr_ * vc_ == 1;
    }

    // Checks the sizes, fills every slot and lists the writes into them;
    // false when the target simply becomes the value.
    bool plan()
    {
        const long th = old_.height(), tw = old_.width();
        const bool empty_target = th == 0 && tw == 0;
        const long nrows = static_cast<long>(info_.row_positions.size());
        const long nvars = static_cast<long>(info_.var_positions.size());
        switch (info_.mode) {
        case mode_colon_colon:
            if (empty_target)
                return false;
            require_size(th == vr_ && tw == vc_);
            sole_write_ = info_.width == 1;
            for (long k = 0; k < info_.width; ++k) {
                slot(k) = copy_of(old_.column(k));
                writes_.push_back({write_kind::existing, k, k});
            }
            return true;
        case mode_colon_cols:
            require_size(info_.height == vr_ && nvars == vc_);
            for (long k = 0; k < tw; ++k)
                slot(k) = copy_of(old_.column(k));
            sole_write_ = nvars == 1 && info_.var_positions[0] < tw;
            for (long j = 0; j < nvars; ++j) {
                const long p = info_.var_positions[static_cast<std::size_t>(j)];
                if (p < tw)
                    writes_.push_back({write_kind::existing, p, j});
                else if (one_element_)
                    writes_.push_back({write_kind::seeded, p, j});
                else
                    writes_.push_back({write_kind::taken, p, j});
            }
            return true;
        case mode_rows_colon: {
            require_size(nrows == vr_ && info_.width == vc_);
            if (empty_target) {
                for (long k = 0; k < info_.width; ++k)
                    writes_.push_back({write_kind::seeded, k, k});
                return true;
            }
            const tabular_base& work = working_table();
            sole_write_ = info_.width == 1;
            for (long k = 0; k < info_.width; ++k) {
                slot(k) = copy_of(work.column(k));
                writes_.push_back({write_kind::existing, k, k});
            }
            return true;
        }
        case mode_rows_cols: {
            require_size(nrows == vr_ && nvars == vc_);
            const tabular_base& work = working_table();
            for (long k = 0; k < work.width(); ++k)
                slot(k) = copy_of(work.column(k));
            sole_write_ = nvars == 1 && info_.var_positions[0] < tw;
            for (long j = 0; j < nvars; ++j) {
                const long p = info_.var_positions[static_cast<std::size_t>(j)];
                writes_.push_back({p < tw ? write_kind::existing : write_kind::seeded, p, j});
            }
            return true;
        }
        default: frame::user_error(msg::invalid_mode);
        }
    }

    bool writes_left() const { return next_ < writes_.size(); }

    // Makes the next write of the list; a variable that is a table is handed
    // back instead, to be assigned before the next write.
    nested_write write_next()
    {
        const planned_write w = writes_[next_++];
        switch (w.kind) {
        case write_kind::existing: return write_existing(w.slot, w.j);
        case write_kind::seeded: return write_seeded(w.slot, w.j);
        case write_kind::taken: slot(w.slot) = copy_of(value_variable(w.j)); return {};
        }
        return {};
    }

    const table_subscript_info& descriptor() const { return info_; }

    // The target becomes the new table or timetable made of the slots.
    void finish()
    {
        if (target_.type == tc_timetable)
            target_ = build<timetable>(tc_timetable);
        else
            target_ = build<table>(tc_table);
    }

private:
    // An existing variable written in place (in its copy), a new variable
    // seeded from the value, or the value's variable taken whole.
    enum class write_kind { existing, seeded, taken };
    struct planned_write {
        write_kind kind;
        long slot;
        long j;
    };

    template <class T> zo_obj build(int code) const
    {
        const T& old = static_cast<const T&>(old_);
        auto result = std::make_shared<T>(info_.height, 0L);
        std::vector<std::string> names = old.col_names();
        if (static_cast<long>(names.size()) > info_.width)
            names.resize(static_cast<std::size_t>(info_.width));
        append_numbered_names(names, "Var", static_cast<long>(names.size()), info_.width);
        for (long k = 0; k < info_.width; ++k)
            result->add_column(names[static_cast<std::size_t>(k)], slots_[static_cast<std::size_t>(k)]);
        result->col_names(std::move(names));
        result->dim_names(old.dim_names());
        if constexpr (std::is_same_v<T, timetable>) {
            std::vector<double> times = old.row_names();
            times.resize(static_cast<std::size_t>(old.height()), std::numeric_limits<double>::quiet_NaN());
            // Rows added by row times keep them; other new rows have none.
            for (long r = old.height(); r < info_.height; ++r) {
                const std::size_t k = static_cast<std::size_t>(r - old.height());
                times.push_back(k < info_.new_row_times.size() ? info_.new_row_times[k]
                                                                 : std::numeric_limits<double>::quiet_NaN());
            }
            times.resize(static_cast<std::size_t>(info_.height));
            transfer_row_times(old, *result, std::move(times));
        } else if (!old.row_names().empty()) {
            std::vector<std::string> rows = old.row_names();
            append_numbered_names(rows, "Row", old.height(), info_.height);
            result->row_names() = std::move(rows);
        }
        return zo_obj(code, std::shared_ptr<payload_base>(result));
    }

    [[noreturn]] static void size_error() { frame::user_error(msg::size_mismatch); }
    void require_size(bool fits) const
    {
        if (!one_element_ && !fits)
            size_error();
    }

    W& slot(long k) { return slots_[static_cast<std::size_t>(k)]; }
    static W copy_of(const V& v) { return std::make_shared<zo_obj>(*v); }
    V value_variable(long j) const { return value_.column(one_element_ ? 0 : j); }

    nested_write write(W& variable, long j)
    {
        V value = value_variable(j);
        if (assign_table_variable(variable, value, info_))
            return {};
        return {variable, std::move(value)};
    }

    // Slot k becomes a new variable for value variable j: the value's class at
    // the table's height, written at the subscripted rows (every other row
    // fresh).
    nested_write write_seeded(long k, long j)
    {
        W v = copy_of(value_variable(j));
        slot(k) = v;
        if (info_.height == 1 && v->base()->dims()[0] == 1)
            return {};
        resize_variable_rows(v, info_.height);
        return write(v, j);
    }

    // Writes value variable j into slot k, a copy of variable k of the
    // working table. Writing into the copy would copy the variable's data
    // first; when the working table is private, or this is the only variable
    // the call writes, the table lends the data instead and takes it back if
    // the write is refused (every writer checks before it changes anything,
    // and these classes keep their object through the reconciliation). Only
    // arrays are lent, so a lent write is never a table's.
    nested_write write_existing(long k, long j)
    {
        W& copy = slot(k);
        const W owner = const_cast<tabular_base*>(work_)->column(k);
        if (!lendable(*owner, *value_variable(j), copy))
            return write(copy, j);
        owner->payload.reset();
        try {
            write(copy, j);
        } catch (...) {
            owner->payload = copy->payload;
            throw;
        }
        return {};
    }

    bool lendable(const zo_obj& owner, const zo_obj& value, const W& copy) const
    {
        if (!(grown_ || sole_write_) || copy->payload != owner.payload || copy->payload.use_count() != 2)
            return false;
        const int a = owner.type, b = value.type;
        const bool arrays = (is_dense_code(a) || is_sparse_code(a)) && (is_dense_code(b) || is_sparse_code(b));
        return arrays && !(is_complex_code(b) && !is_complex_code(a));
    }

    // The target, or a copy of it grown to the new height.
    const tabular_base& working_table()
    {
        if (!info_.height_grows)
            return old_;
        check_table_height(old_, info_.height);
        grown_ = old_.clone();
        auto& t = static_cast<tabular_base&>(*grown_);
        t.resize_rows(info_.height);
        work_ = &t;
        return t;
    }

    zo_obj& target_;
    const tabular_base& value_;
    const table_subscript_info& info_;
    const tabular_base& old_;
    std::vector<W> slots_;
    std::vector<planned_write> writes_;
    std::size_t next_ = 0;
    std::shared_ptr<payload_base> grown_;
    const tabular_base* work_ = &old_;
    long vr_ = 0, vc_ = 0;
    bool one_element_ = false;
    bool sole_write_ = false;
};

// One table of the nest being assigned. A nested level owns its target (the
// variable it writes), its value and its descriptor.
struct assignment_level {
    W variable;
    V value;
    table_subscript_info info;
    std::unique_ptr<table_assignment> assignment;
};

// Starts t(rows,vars) = value or t(rows,vars) = [] on target: null when that
// is done at once (a deletion, or the target becoming the value).
std::unique_ptr<table_assignment> start_assignment(zo_obj& target, const V& value, const table_subscript_info& info,
                                                   bool target_exists)
{
    target.copy_on_write();
    if (info.is_delete) {
        delete_from_table(target, info);
        return nullptr;
    }
    if (value->type != tc_table && value->type != tc_timetable)
        frame::internal_error("table assignment: the value is not a table");
    if (!target_exists && info.mode == mode_colon_colon) {
        target = *value;
        return nullptr;
    }
    auto assignment = std::make_unique<table_assignment>(target, value, info);
    if (!assignment->plan()) {
        target = *value;
        return nullptr;
    }
    return assignment;
}

} // namespace

// The descriptor holds the rows as positions: the subscripts themselves are
// not read again, not even by nested tables. A variable that is itself a
// table is assigned as t2(rows,:) = value in a level of its own, from a stack
// of levels: tables nested however deep are assigned on a flat call stack.
// A level is finished (its table built into its target) before the level
// holding it makes its next write.
void table_subsasgn(zo_obj& target, const V& value, const V* /*subs*/, const table_subscript_info& info,
                    bool target_exists)
{
    // A deque: a level's descriptor keeps its address while levels are added.
    std::deque<assignment_level> levels;
    if (auto top = start_assignment(target, value, info, target_exists))
        levels.push_back({nullptr, nullptr, {}, std::move(top)});
    while (!levels.empty()) {
        table_assignment& at = *levels.back().assignment;
        if (!at.writes_left()) {
            at.finish();
            levels.pop_back();
            continue;
        }
        nested_write nested = at.write_next();
        if (!nested.variable)
            continue;
        levels.push_back({std::move(nested.variable), std::move(nested.value), {}, nullptr});
        assignment_level& level = levels.back();
        build_nested_table_descriptor(level.info, level.variable, level.value, at.descriptor());
        level.assignment = start_assignment(*level.variable, level.value, level.info, true);
        if (!level.assignment)
            levels.pop_back();
    }
}

} // namespace zenvol
