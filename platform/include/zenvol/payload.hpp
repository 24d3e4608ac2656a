#pragma once
// The one shape interface that every payload answers.
#include "zenvol/types.hpp"

namespace zenvol {

// Normal form of a dimension vector: at least two entries, no trailing 1
// beyond the second ([] -> [1 1], [n] -> [n 1]); negative extents become 0.
dim_vec normalise_dims(dim_vec d);

// Product of the extents; throws std::length_error when it does not fit.
long dims_product(const dim_vec& d);

class payload_base {
public:
    virtual ~payload_base();

    virtual const dim_vec& dims() const = 0;
    virtual long numel() const { return dims_product(dims()); }

    long rows() const { return dims()[0]; }
    long cols() const { return dims()[1]; }
    long ndims() const { return static_cast<long>(dims().size()); }
    // Extent of dimension d (0-based); 1 beyond the last.
    long size(int d) const
    {
        const dim_vec& v = dims();
        return d >= 0 && static_cast<std::size_t>(d) < v.size() ? v[static_cast<std::size_t>(d)] : 1;
    }
    long pages() const;
    bool is_scalar() const { return numel() == 1; }
    bool is_empty() const { return numel() == 0; }

    // Plain resize: the first min(old, new) elements keep their storage
    // order, every other element is the class's default.
    void resize(long r, long c) { resize(dim_vec{r, c}); }
    virtual void resize(const dim_vec& d) = 0;
    // Conservative resize: elements keep their N-d subscripts.
    void conservative_resize(long r, long c) { conservative_resize(dim_vec{r, c}); }
    virtual void conservative_resize(const dim_vec& d) = 0;

    void compress_dims() {}

    // Deep copy, used by copy_on_write.
    virtual std::shared_ptr<payload_base> clone() const = 0;
};

// Payload of a fixed 1x1 value (objects, handles, time ranges): it cannot be resized.
class scalar_payload : public payload_base {
public:
    const dim_vec& dims() const override;
    long numel() const override { return 1; }
    using payload_base::conservative_resize;
    using payload_base::resize;
    void resize(const dim_vec& d) override;
    void conservative_resize(const dim_vec& d) override;
};

// Placeholder of an output slot nobody asked for; flags bit 0 = no output asked.
class void_payload final : public payload_base {
public:
    explicit void_payload(int flags = 0) : flags_(static_cast<unsigned char>(flags)) {}
    unsigned char flags() const { return flags_; }
    const dim_vec& dims() const override;
    long numel() const override { return 0; }
    void resize(const dim_vec&) override {}
    void conservative_resize(const dim_vec&) override {}
    std::shared_ptr<payload_base> clone() const override { return std::make_shared<void_payload>(flags_); }

private:
    unsigned char flags_;
};

// Opaque payload of a plug-in value.
class plugin_payload : public scalar_payload {
public:
    explicit plugin_payload(std::string tag = {}) : tag_(std::move(tag)) {}
    const std::string& tag() const { return tag_; }
    // How the host shows the value: "<extern>" or "<extern TAG>"; a plug-in's
    // own payload may say more.
    virtual std::string display() const { return tag_.empty() ? "<extern>" : "<extern " + tag_ + ">"; }
    std::shared_ptr<payload_base> clone() const override { return std::make_shared<plugin_payload>(tag_); }

private:
    std::string tag_;
};

} // namespace zenvol
