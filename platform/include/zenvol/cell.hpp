#pragma once
// Cell arrays and comma-separated lists.
#include "zenvol/zo_obj.hpp"

namespace zenvol {

// A comma-separated list of values (code 31), 1xn.
class VariableList : public payload_base {
public:
    VariableList() = default;
    explicit VariableList(std::vector<W> v) : items_(std::move(v)) { update(); }
    VariableList(const VariableList&) = default;
    ~VariableList() override;
    std::vector<W>& data() { return items_; }
    const std::vector<W>& data() const { return items_; }
    const dim_vec& dims() const override
    {
        const_cast<VariableList*>(this)->update();
        return dims_;
    }
    using payload_base::conservative_resize;
    using payload_base::resize;
    void resize(const dim_vec& d) override;
    void conservative_resize(const dim_vec& d) override { resize(d); }
    std::shared_ptr<payload_base> clone() const override;

private:
    void update() { dims_ = dim_vec{1, static_cast<long>(items_.size())}; }
    std::vector<W> items_;
    dim_vec dims_{1, 0};
};

// Every element is its own value object; a fresh cell holds fresh 0x0 doubles.
class cell_array : public matrix<W> {
public:
    cell_array() = default;
    cell_array(long r, long c) : matrix<W>(r, c) {}
    explicit cell_array(const dim_vec& d) : matrix<W>(d) {}
    // Every element is `fill` itself (null for a cell whose elements are all
    // set next: no empty value is made for each only to be replaced).
    cell_array(const dim_vec& d, const W& fill) : matrix<W>(d, fill) {}
    cell_array(long r, long c, const W& fill) : matrix<W>(r, c, fill) {}
    // 1xn of the given objects (0x0 when empty), stored as they are.
    explicit cell_array(const std::vector<W>& v);

    W as_variable_list() const;
    std::vector<W> as_std_vector() const { return std::vector<W>(begin(), end()); }

    // Clones the element objects; the clones share their payloads.
    std::shared_ptr<payload_base> clone() const override;
};

// Clones of the value objects of a table of elements, sharing payloads.
void clone_elements(matrix<W>& m);

} // namespace zenvol
