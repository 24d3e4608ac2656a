#pragma once
// Struct arrays: one table of element values per field.
#include <map>

#include "zenvol/cell.hpp"

namespace zenvol {

class structure : public payload_base {
public:
    structure() : structure(dim_vec{1, 1}) {}
    structure(long r, long c) : structure(dim_vec{r, c}) {}
    explicit structure(const dim_vec& d);

    const dim_vec& dims() const override { return dims_; }

    // Field names in creation order.
    const std::vector<std::string>& fieldnames() const { return names_; }
    long nfields() const { return static_cast<long>(names_.size()); }
    bool isfield(const std::string& name) const { return fields_.count(name) != 0; }

    std::map<std::string, matrix<W>>& data() { return fields_; }
    const std::map<std::string, matrix<W>>& data() const { return fields_; }

    // Creates the field with fresh values, or returns the existing table.
    matrix<W>& create_field_table(const std::string& name);
    // The field's table; a missing field throws std::invalid_argument.
    matrix<W>& get_field_table(const std::string& name);
    const matrix<W>& get_field_table(const std::string& name) const;
    // Element 0 of the field, null when the field is missing or there are no elements.
    W get_field(const std::string& name) const;
    // Adds or replaces the field of a scalar struct (a 0-element struct becomes 1x1);
    // share = false stores v itself, true a new object sharing v's payload.
    void set_field(const std::string& name, W v, bool share = false);
    bool remove_field(const std::string& name);
    // Puts the fields in this order (must name every field once).
    void set_field_order(const std::vector<std::string>& names);

    using payload_base::conservative_resize;
    using payload_base::resize;
    void resize(const dim_vec& d) override;
    void conservative_resize(const dim_vec& d) override;
    std::shared_ptr<payload_base> clone() const override;

private:
    dim_vec dims_;
    std::vector<std::string> names_;
    std::map<std::string, matrix<W>> fields_;
};

} // namespace zenvol
