/*
 * Keeps the variables of tables and timetables as separate value objects beside a list of their
 * names. Adding variables goes through tabular_base, where the first one that is not a single
 * element sets the height. Changing the row count starts in resize_rows, which passes each
 * variable through rows_of and then has the table resize its own row labels: names for a table,
 * times for a timetable. Copying a table makes new value objects, so a column replaced in one does
 * not show in the other.
 */
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <unordered_set>

#include "zenvol/zenvol.hpp"

namespace zenvol {

namespace {

// n rows of a variable, keeping what fits (conservative); a new object. A
// variable that is a table is left, detached, to the caller's list.
W rows_of(const W& var, long n, std::vector<tabular_base*>& tables)
{
    auto copy = std::make_shared<zo_obj>(*var);
    // A one-element variable is kept as it is for n of 0 or 1; from 2 rows on it is resized like
    // the others.
    if (n <= 1 && tabular_base::one_element(*var))
        return copy;
    // Must come before the resize and before the pointer goes on the list: otherwise the new row
    // count would reach the other holders of this payload.
    copy->copy_on_write();
    if (!copy->payload)
        return copy;
    if (copy->type == tc_table || copy->type == tc_timetable) {
        tables.push_back(&copy->get<tabular_base>());
        return copy;
    }
    // Only the first dimension changes, so a 3x2 variable resized to 5 rows becomes 5x2.
    dim_vec d = copy->base()->dims();
    d[0] = n;
    copy->base()->conservative_resize(d);
    return copy;
}

} // namespace

tabular_base::~tabular_base() { element_release<W>::release(vars_.data(), static_cast<long>(vars_.size())); }

tabular_base::tabular_base(const tabular_base& o)
    : payload_base(), dims_(o.dims_), vars_(o.vars_), col_names_(o.col_names_), dim_names_(o.dim_names_)
{
    // The member list copied pointers only; giving each variable a new object detaches the copy
    // from its source. Null entries stay null.
    for (W& v : vars_)
        if (v)
            v = std::make_shared<zo_obj>(*v);
}

void tabular_base::set_column(long k, const V& v)
{
    if (k < 0 || k >= width())
        throw std::invalid_argument(internal::host_text("表变量下标超出范围。"));
    vars_[static_cast<std::size_t>(k)] = std::make_shared<zo_obj>(*v);
}

bool tabular_base::one_element(const zo_obj& v) { return dynamic_cast<const scalar_payload*>(v.base()) != nullptr; }

void tabular_base::add_column(const std::string& name, const V& v)
{
    // The test must run before push_back, or none_of would find v itself. Adding a single element,
    // then 5 rows, then 3 rows, only the 5-row variable writes dims_[0].
    const auto sizes = [](const auto& w) { return w && w->payload && !one_element(*w); };
    if (sizes(v) && std::none_of(vars_.begin(), vars_.end(), sizes))
        dims_[0] = v->base()->rows();
    vars_.push_back(std::make_shared<zo_obj>(*v));
    col_names_.push_back(name);
    update_dims();
}

void tabular_base::add_columns(const std::vector<V>& vars)
{
    long k = 0;
    for (const V& v : vars)
        add_column("Var" + std::to_string(++k), v);
    // Variables that are one element each make a table of one row.
    if (!vars.empty() && std::all_of(vars.begin(), vars.end(), [](const V& v) { return v && one_element(*v); }))
        set_height(1);
}

void tabular_base::reserve_columns(long n)
{
    const auto count = static_cast<std::size_t>(std::max(n, 0L));
    const std::size_t each = sizeof(W) + sizeof(std::string);
    if (count > std::numeric_limits<std::size_t>::max() / each)
        throw std::bad_alloc();
    // The trial allocation makes a refused amount fail here, before either vector has changed; it
    // is freed again at once.
    void* probe = std::malloc(count * each);
    if (!probe && count > 0)
        throw std::bad_alloc();
    std::free(probe);
    vars_.reserve(count);
    col_names_.reserve(count);
}

void tabular_base::remove_column(long k)
{
    // k must be a valid index, as erase does not check it. The name list may be shorter than the
    // variables, hence the test below.
    vars_.erase(vars_.begin() + k);
    if (k < static_cast<long>(col_names_.size()))
        col_names_.erase(col_names_.begin() + k);
    update_dims();
}

// Tables nested in variables are resized from a list of their own, so that
// tables nested however deep are resized on a flat call stack.
void tabular_base::resize_rows(long n)
{
    std::vector<tabular_base*> tables{this};
    while (!tables.empty()) {
        tabular_base& t = *tables.back();
        tables.pop_back();
        // Each variable is replaced by the new object, which also keeps alive the nested table
        // whose pointer was just pushed.
        for (W& v : t.vars_)
            v = rows_of(v, n, tables);
        t.set_height(n);
        t.resize_row_labels(n);
    }
}

void tabular_base::resize(const dim_vec& d)
{
    dim_vec n = normalise_dims(d);
    resize_rows(n[0]);
}

void tabular_base::conservative_resize(const dim_vec& d) { resize(d); }

table::table(long rows, long vars, bool)
{
    for (long k = 0; k < vars; ++k) {
        vars_.push_back(std::make_shared<zo_obj>(tc_double, new matrix<double>(rows, 1)));
        col_names_.push_back("Var" + std::to_string(k + 1));
    }
    dims_ = dim_vec{rows, vars};
}

table::table(const std::vector<V>& vars) { add_columns(vars); }

void table::resize_row_labels(long n)
{
    const long had = static_cast<long>(row_names_.size());
    if (had >= n) {
        row_names_.resize(static_cast<std::size_t>(n));
        return;
    }
    // A table without row names stays without; new rows of one with names
    // are Row<k>, or Row<k>_1, Row<k>_2, ... where that name is taken.
    if (had == 0)
        return;
    std::unordered_set<std::string> taken(row_names_.begin(), row_names_.end());
    row_names_.reserve(static_cast<std::size_t>(n));
    for (long k = had; k < n; ++k) {
        // With 3 names, one of them Row4, growing to 4 rows tries Row4, finds it taken and adds
        // Row4_1.
        const std::string base = "Row" + std::to_string(k + 1);
        std::string name = base;
        for (long m = 1; taken.count(name); ++m)
            name = base + "_" + std::to_string(m);
        taken.insert(name);
        row_names_.push_back(std::move(name));
    }
}

tabular<0>::tabular() = default;

tabular<0>::tabular(long rows, long vars, bool)
{
    for (long k = 0; k < vars; ++k) {
        vars_.push_back(std::make_shared<zo_obj>(tc_double, new matrix<double>(rows, 1)));
        col_names_.push_back("Var" + std::to_string(k + 1));
    }
    dims_ = dim_vec{rows, vars};
    row_times_.assign(static_cast<std::size_t>(rows), 0.0);
    dim_names_ = {"Time", "Variables"};
}

tabular<0>::tabular(const std::vector<V>& vars)
{
    // Comes first because height() below is known only once the variables are in.
    add_columns(vars);
    row_times_.assign(static_cast<std::size_t>(height()), 0.0);
    dim_names_ = {"Time", "Variables"};
}

tabular<0>::tabular(const tabular& o)
    : tabular_base(o), row_times_(o.row_times_), datetime_rows_(o.datetime_rows_), format_(o.format_),
      zone_(o.zone_ ? o.zone_->clone() : nullptr)
{
}

void tabular<0>::set_row_names_by_datetime(std::vector<double> ms)
{
    // Both setters store plain doubles; datetime_rows_ alone tells which kind they are.
    row_times_ = std::move(ms);
    datetime_rows_ = true;
}

void tabular<0>::set_row_names_by_duration(std::vector<double> ms)
{
    row_times_ = std::move(ms);
    datetime_rows_ = false;
}

const icu::TimeZone& tabular<0>::timezone() const { return zone_ ? *zone_ : icu::TimeZone::getUnknown(); }

void tabular<0>::set_timezone(const std::string& id)
{
    // The unknown zone is what timezone() reports for a value without one.
    if (id.empty() || id == "Etc/Unknown")
        zone_.reset();
    else
        zone_ = make_time_zone(id);
}

void tabular<0>::resize_row_labels(long n)
{
    // New rows have no time yet: the missing time.
    row_times_.resize(static_cast<std::size_t>(n), std::numeric_limits<double>::quiet_NaN());
}

} // namespace zenvol
