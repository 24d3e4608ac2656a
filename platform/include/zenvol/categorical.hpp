#pragma once
// Categorical arrays: int64 codes (0 = undefined) into a list of category names.
#include "zenvol/matrix.hpp"

namespace zenvol {

class categorical : public payload_base {
public:
    // TYPE = 2 * protected + ordinal: 0 plain, 2 protected, 3 ordinal (ordinal implies protected).
    enum TYPE { plain = 0, protected_ = 2, ordinal = 3 };

    categorical() : categorical(dim_vec{0, 0}, false, nullptr, plain) {}
    // names: the categories; a list starting with "" includes the reserved entry 0.
    categorical(const dim_vec& d, bool flag, const std::vector<std::string>* names, int type);
    categorical(long r, long c, bool flag, const std::vector<std::string>* names, int type)
        : categorical(dim_vec{r, c}, flag, names, type)
    {
    }

    const dim_vec& dims() const override { return codes_.dims(); }
    long numel() const override { return codes_.numel(); }

    matrix<int64>& codes() { return codes_; }
    const matrix<int64>& codes() const { return codes_; }
    // Entry 0 is the reserved "".
    std::vector<std::string>& category_names() { return names_; }
    const std::vector<std::string>& category_names() const { return names_; }
    bool is_protected() const { return protected_flag_; }
    bool is_ordinal() const { return ordinal_flag_; }
    void set_type(int type);

    long get_code(const std::string& name) const; // -1 when absent
    long add_category_name(const std::string& name);
    void set_category_names(const std::vector<std::string>& names, bool flag = false);
    // Categories in byte order; codes renumbered to match.
    void reorder_category_names();

    using payload_base::conservative_resize;
    using payload_base::resize;
    void resize(const dim_vec& d) override { codes_.resize(d); }
    void conservative_resize(const dim_vec& d) override { codes_.conservative_resize(d); }
    std::shared_ptr<payload_base> clone() const override { return std::make_shared<categorical>(*this); }

private:
    matrix<int64> codes_;
    std::vector<std::string> names_{""};
    bool protected_flag_ = false;
    bool ordinal_flag_ = false;
};

} // namespace zenvol
