#pragma once
// Tables (32) and timetables (36): one value per variable.
#include <unicode/timezone.h>

#include "zenvol/cell.hpp"

namespace zenvol {

class tabular_base : public payload_base {
public:
    // Variables are released without recursion, as cell elements are: a
    // table nested a million deep dies on a flat stack.
    ~tabular_base() override;
    const dim_vec& dims() const override { return dims_; }
    long height() const { return dims_[0]; }
    long width() const { return static_cast<long>(vars_.size()); }

    W column(long k) { return vars_[static_cast<std::size_t>(k)]; }
    V column(long k) const { return vars_[static_cast<std::size_t>(k)]; }
    // A new object sharing v's payload; k < width.
    void set_column(long k, const V& v);
    // Appends a variable (a new object sharing v's payload). The first
    // variable that is not one element sets the height.
    void add_column(const std::string& name, const V& v);
    void remove_column(long k);
    // Room for n variables in all: what cannot be had fails here, at once,
    // with std::bad_alloc (asked of malloc first, which answers an impossible
    // size with null where a checking allocator's operator new would stop
    // the process).
    void reserve_columns(long n);

    // A value that is always one element (a function handle, an object): the
    // variable of a table of no rows or of one row alike.
    static bool one_element(const zo_obj& v);

    std::vector<std::string>& col_names() { return col_names_; }
    const std::vector<std::string>& col_names() const { return col_names_; }
    void col_names(std::vector<std::string> v) { col_names_ = std::move(v); }
    std::vector<std::string>& dim_names() { return dim_names_; }
    const std::vector<std::string>& dim_names() const { return dim_names_; }
    void dim_names(std::vector<std::string> v) { dim_names_ = std::move(v); }

    // Every variable to n rows (conservative; new variable objects); row
    // names and row times follow the rows, both ways. A one-element variable
    // (function handle, object) stays as it is for n of 0 or 1. Tables in
    // variables, however deep, get n rows as well.
    void resize_rows(long n);
    using payload_base::conservative_resize;
    using payload_base::resize;
    void resize(const dim_vec& d) override;
    void conservative_resize(const dim_vec& d) override;

protected:
    tabular_base() = default;
    tabular_base(const tabular_base& o);
    // Var1, Var2, ... one per value; only one-element values make one row.
    void add_columns(const std::vector<V>& vars);
    // Row names or row times to n rows, once the variables have them.
    virtual void resize_row_labels(long) {}
    void update_dims() { dims_ = dim_vec{dims_[0], static_cast<long>(vars_.size())}; }
    void set_height(long h) { dims_ = dim_vec{h, static_cast<long>(vars_.size())}; }

    dim_vec dims_{0, 0};
    std::vector<W> vars_;
    std::vector<std::string> col_names_;
    std::vector<std::string> dim_names_{"Row", "Variables"};
};

class table : public tabular_base {
public:
    table() = default;
    // rows x vars: distinct rows x 1 zero doubles named Var1...; flag ignored.
    table(long rows, long vars, bool flag = false);
    // One variable per value (add_column sets the height).
    explicit table(const std::vector<V>& vars);
    table(const table& o) = default;

    std::vector<std::string>& row_names() { return row_names_; }
    const std::vector<std::string>& row_names() const { return row_names_; }

    std::shared_ptr<payload_base> clone() const override { return std::make_shared<table>(*this); }

private:
    void resize_row_labels(long n) override;
    std::vector<std::string> row_names_;
};

template <int K> class tabular;

// Timetable: row times in milliseconds, as datetimes or durations.
template <> class tabular<0> : public tabular_base {
public:
    tabular();
    tabular(long rows, long vars, bool flag = false);
    explicit tabular(const std::vector<V>& vars);
    tabular(const tabular& o);

    std::vector<double>& row_names() { return row_times_; }
    const std::vector<double>& row_names() const { return row_times_; }
    bool is_row_names_datetime() const { return datetime_rows_; }
    bool is_row_names_duration() const { return !datetime_rows_; }
    void set_row_names_by_datetime(std::vector<double> ms);
    void set_row_names_by_duration(std::vector<double> ms);
    const icu::TimeZone& timezone() const;
    bool has_timezone() const { return zone_ != nullptr; }
    const std::string& format() const { return format_; }
    // "" or "Etc/Unknown" = no zone; any other unknown id throws std::invalid_argument.
    void set_timezone(const std::string& id);
    void set_format(const std::string& f) { format_ = f; }

    std::shared_ptr<payload_base> clone() const override { return std::make_shared<tabular>(*this); }

private:
    void resize_row_labels(long n) override;
    std::vector<double> row_times_;
    bool datetime_rows_ = false;
    std::string format_;
    std::unique_ptr<icu::TimeZone> zone_;
};

using timetable = tabular<0>;

} // namespace zenvol
