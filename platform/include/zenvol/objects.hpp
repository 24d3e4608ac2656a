/*
 * Models callables and class instances as 1x1 payloads, alongside the records that describe a
 * class. An object holds a shared pointer to its class record and a map from property name to
 * value; the record holds the declared members and weak links to the direct superclasses. A class
 * record is built first, through its add calls, and then given to the objects that refer to it.
 * Nothing here ties the two together further: the value map starts empty and its names are not
 * checked against the declared properties.
 */
#pragma once
// Function handles, objects and their class metadata.
#include <functional>
#include <map>

#include "zenvol/cell.hpp"

namespace zenvol {

class function_handle : public scalar_payload {
public:
    using native_fn = std::function<void(Ins&, Outs&)>;
    // kind: 0 anonymous, 1 named.
    function_handle(std::string text = {}, int kind = 1, native_fn fn = {})
        : text_(std::move(text)), kind_(kind), fn_(std::move(fn))
    {
    }
    const std::string& data() const { return text_; }
    int type() const { return kind_; }
    // Empty when the handle was built from text alone, as function_handle("f") is; calling an
    // empty std::function throws std::bad_function_call, so test it first.
    const native_fn& callable() const { return fn_; }
    std::shared_ptr<payload_base> clone() const override { return std::make_shared<function_handle>(*this); }

private:
    std::string text_;
    int kind_;
    native_fn fn_;
};

class object_method {
public:
    object_method(std::string name, int access = 0, bool hidden = false)
        : name_(std::move(name)), access_(access), hidden_(hidden)
    {
    }
    const std::string& name() const { return name_; }
    int access() const { return access_; }
    bool hidden() const { return hidden_; }

private:
    std::string name_;
    int access_;
    bool hidden_;
};

class object_property {
public:
    object_property(std::string name, int get_access = 0, bool hidden = false, long classid = 0)
        : name_(std::move(name)), access_(get_access), hidden_(hidden), classid_(classid)
    {
    }
    const std::string& name() const { return name_; }
    int get_access() const { return access_; }
    bool hidden() const { return hidden_; }
    long classid() const { return classid_; }

private:
    std::string name_;
    int access_;
    bool hidden_;
    long classid_;
};

class object_meta;
struct superclass_ref {
    std::string name;
    // Does not keep the superclass alive: lock() gives null once its last shared owner is gone,
    // while name stays readable.
    std::weak_ptr<object_meta> meta;
};

// Class metadata: methods and properties in host order, direct superclasses.
class object_meta {
public:
    object_meta(std::string classname, std::string fullname, bool is_handle = false)
        : classname_(std::move(classname)), fullname_(std::move(fullname)), is_handle_(is_handle)
    {
    }
    const std::string& fullname() const { return fullname_; }
    const std::string& classname() const { return classname_; }
    bool is_handle_class() const { return is_handle_; }
    long classid() const { return classid_; }
    // Until this is called the id reads 0.
    void set_classid(long id) { classid_ = id; }

    std::shared_ptr<object_method> ctor() const;
    // What the class declares itself, in declaration order.
    const std::vector<std::shared_ptr<object_method>>& own_methods() const { return methods_; }
    const std::vector<std::shared_ptr<object_property>>& own_properties() const { return properties_; }
    // Declared members, then inherited ones not redeclared (superclasses depth-first);
    // the constructor is not among the methods.
    std::vector<std::shared_ptr<object_method>> all_methods() const;
    std::vector<std::shared_ptr<object_property>> all_properties() const;
    // with_super: the superclasses are searched too.
    std::shared_ptr<object_method> lookup_method(const std::string& name, bool with_super) const;
    std::shared_ptr<object_property> lookup_property(const std::string& name) const;
    // Any ancestor of that name, else null.
    std::shared_ptr<object_meta> lookup_superclass(const std::string& name) const;
    const std::vector<superclass_ref>& superclasses() const { return supers_; }

    // Appends without looking for the name, so adding a name twice leaves two entries; the order
    // of calls is the declaration order that own_methods() reports.
    void add_method(std::shared_ptr<object_method> m) { methods_.push_back(std::move(m)); }
    void add_property(std::shared_ptr<object_property> p) { properties_.push_back(std::move(p)); }
    // Reads m at once, so it must not be null, and files the link under classname(), not
    // fullname(). The caller has to keep m owned elsewhere, as only a weak reference is stored.
    void add_superclass(const std::shared_ptr<object_meta>& m) { supers_.push_back({m->classname(), m}); }

private:
    std::string classname_;
    std::string fullname_;
    bool is_handle_;
    long classid_ = 0;
    std::vector<std::shared_ptr<object_method>> methods_;
    std::vector<std::shared_ptr<object_property>> properties_;
    std::vector<superclass_ref> supers_;
};

// Payload shared by handle (19) and value (20) objects.
class object_base : public scalar_payload {
public:
    explicit object_base(std::shared_ptr<object_meta> meta) : meta_(std::move(meta)) {}
    // A copy shares the class record but gets its own property map. With the copy constructor and
    // destructor declared there is no implicit move, so std::move on an object_base copies too.
    object_base(const object_base&) = default;
    // Property values are released without recursion, as cell elements are.
    ~object_base() override;
    std::shared_ptr<object_meta> meta() const { return meta_; }
    // An object may be built with a null class record; its class name is then empty.
    std::string classname() const { return meta_ ? meta_->classname() : std::string(); }
    // Iterates in name order, not declaration order. Subscripting with an absent name inserts an
    // entry, so use find() to test for one.
    std::map<std::string, W>& properties() { return values_; }
    const std::map<std::string, W>& properties() const { return values_; }

private:
    std::shared_ptr<object_meta> meta_;
    std::map<std::string, W> values_;
};

class handle : public object_base {
public:
    using object_base::object_base;
    // The clone has a separate property map, so a later write to an entry of one map does not show
    // in the other; holders that must see each other's writes need to share one payload.
    std::shared_ptr<payload_base> clone() const override { return std::make_shared<handle>(*this); }
};

class object : public object_base {
public:
    using object_base::object_base;
    // Names the concrete class so that the copy keeps its dynamic type; a class derived from this
    // one needs its own override, or its clone would be a plain object.
    std::shared_ptr<payload_base> clone() const override { return std::make_shared<object>(*this); }
};

} // namespace zenvol
