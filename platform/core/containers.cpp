/*
 * Implements the container values: how nested contents are released, copied and looked up. Release
 * goes through element_release, which queues inner containers per thread so that nesting depth
 * does not become call depth. A structure keeps its field order in a name list beside a map of
 * equally sized tables, and both must change together. Class metadata is searched through one
 * shared ancestry walk, and categorical codes are indices into a list of names.
 */
#include <algorithm>
#include <set>
#include <stdexcept>

#include "zenvol/zenvol.hpp"

namespace zenvol {

void element_init<W>::fill(W* p, long n)
{
    for (long i = 0; i < n; ++i)
        p[i] = make_value_of<matrix<double>>(tc_double);
}

namespace {

// The values waiting to be released by the outermost release on this thread.
thread_local std::vector<W>* pending = nullptr;

// Values of these classes hold no other values: releasing them cannot recurse.
bool holds_no_values(const zo_obj& v)
{
    return (v.type >= tc_none && v.type <= tc_logical) || v.type == tc_string || v.type == tc_void ||
           is_sparse_code(v.type);
}

// Leaves w null on every path. Dropping a shared reference only lowers a count and a leaf value
// has nothing inside, so both are released on the spot; just a container with a single owner is
// queued.
void defer(std::vector<W>& queue, W& w) noexcept
{
    if (!w)
        return;
    if (w.use_count() > 1 || holds_no_values(*w)) {
        w.reset();
        return;
    }
    try {
        // A failing push_back throws while allocating, before it moves from w, so the handler
        // still finds the value in w.
        queue.push_back(std::move(w));
    } catch (...) {
        w.reset(); // no room to queue it: released here, recursing
    }
}

// The value objects and payloads of a large cell lie out of the caches: the
// value a few elements ahead is fetched, and the payload of one nearer,
// whose value was fetched earlier, so that each release finds its blocks in
// cache. A value and its control block share a block (make_value): the
// bytes just before the object are fetched with it.
constexpr long value_distance = 16;
constexpr long payload_distance = 8;

inline void fetch_block_of(const void* object)
{
    __builtin_prefetch(object, 1);
    __builtin_prefetch(static_cast<const char*>(object) - 16, 1);
}

inline void fetch_ahead(const W* p, long i, long n)
{
    // At i = 8 this fetches value 24 and the payload of value 16, whose object was requested at i
    // = 0. Both bounds keep the look-ahead inside the n elements.
    if (i + value_distance < n)
        if (const zo_obj* v = p[i + value_distance].get())
            fetch_block_of(v);
    if (i + payload_distance < n)
        if (const zo_obj* v = p[i + payload_distance].get())
            if (const void* payload = v->payload.get())
                fetch_block_of(payload);
}

} // namespace

void element_release<W>::release(W* p, long n) noexcept
{
    // No elements: nothing was allocated (or an allocator gave null for them).
    if (n <= 0 || !p)
        return;
    // Reached when the reset in the drain loop below destroys a container: its destructor calls
    // back into this function on the same thread, and returning after queuing keeps the stack flat
    // however deep the nesting.
    if (pending) {
        // An outer release is draining: queue them for it.
        for (long i = 0; i < n; ++i)
            defer(*pending, p[i]);
        return;
    }
    std::vector<W> queue;
    pending = &queue;
    // Each element drained before the next is queued: a cell of a million
    // small cells keeps a queue of a few entries, not a million.
    for (long i = 0; i < n; ++i) {
        fetch_ahead(p, i, n);
        defer(queue, p[i]);
        while (!queue.empty()) {
            // Taken out and popped before the release, because the release can push to this same
            // queue and move its storage.
            W w = std::move(queue.back());
            queue.pop_back();
            w.reset(); // a container among its values queues its own elements
        }
    }
    // The queue dies with this call; a pointer left set would send the thread's next release into
    // a dead vector.
    pending = nullptr;
}

// Runs before the member items_ is destroyed, which then finds only null handles, so its own
// destruction cannot recurse.
VariableList::~VariableList() { element_release<W>::release(items_.data(), static_cast<long>(items_.size())); }

void clone_elements(matrix<W>& m)
{
    for (W& e : m)
        if (e)
            e = make_value(*e);
}

// ---- VariableList, cell_array ------------------------------------------------

void VariableList::resize(const dim_vec& d)
{
    long n = dims_product(normalise_dims(d));
    std::size_t old = items_.size();
    items_.resize(static_cast<std::size_t>(n));
    // Only slots beyond the old size are filled: growing from 2 to 5 fills 2, 3 and 4, and
    // shrinking skips the loop.
    for (std::size_t k = old; k < items_.size(); ++k)
        element_init<W>::fill(&items_[k], 1);
    update();
}

std::shared_ptr<payload_base> VariableList::clone() const
{
    auto c = std::make_shared<VariableList>(items_);
    for (W& e : c->items_)
        if (e)
            e = std::make_shared<zo_obj>(*e);
    return c;
}

cell_array::cell_array(const std::vector<W>& v)
    : matrix<W>(v.empty() ? dim_vec{0, 0} : dim_vec{1, static_cast<long>(v.size())})
{
    std::copy(v.begin(), v.end(), begin());
}

W cell_array::as_variable_list() const
{
    return std::make_shared<zo_obj>(tc_variable_list, new VariableList(as_std_vector()));
}

std::shared_ptr<payload_base> cell_array::clone() const
{
    auto c = std::make_shared<cell_array>(*this);
    clone_elements(*c);
    return c;
}

// ---- structure -------------------------------------------------------------

structure::structure(const dim_vec& d) : dims_(normalise_dims(d)) {}

// Returns an existing table untouched. A new one takes the structure's current dimensions, and its
// name goes to the end of the field order.
matrix<W>& structure::create_field_table(const std::string& name)
{
    auto it = fields_.find(name);
    if (it != fields_.end())
        return it->second;
    names_.push_back(name);
    return fields_.emplace(name, matrix<W>(dims_)).first->second;
}

matrix<W>& structure::get_field_table(const std::string& name)
{
    auto it = fields_.find(name);
    if (it == fields_.end())
        throw std::invalid_argument(internal::host_format("结构体中不存在 '%s' 字段。", name.c_str()));
    return it->second;
}

const matrix<W>& structure::get_field_table(const std::string& name) const
{
    return const_cast<structure*>(this)->get_field_table(name);
}

W structure::get_field(const std::string& name) const
{
    auto it = fields_.find(name);
    if (it == fields_.end() || it->second.numel() == 0)
        return nullptr;
    return it->second[0];
}

void structure::set_field(const std::string& name, W v, bool share)
{
    // Must precede the table's creation, so that a new table too gets one element; with 0x0
    // dimensions t[0] would not exist.
    if (dims_product(dims_) == 0)
        resize(dim_vec{1, 1});
    matrix<W>& t = create_field_table(name);
    // With share set, the field gets a new zo_obj copied from *v, so v must not be null; otherwise
    // it takes over the handle itself.
    t[0] = share ? std::make_shared<zo_obj>(*v) : std::move(v);
}

bool structure::remove_field(const std::string& name)
{
    if (!fields_.erase(name))
        return false;
    names_.erase(std::find(names_.begin(), names_.end(), name));
    return true;
}

void structure::set_field_order(const std::vector<std::string>& names)
{
    if (names.size() != names_.size() || !std::all_of(names.begin(), names.end(), [&](const std::string& n) { return isfield(n); }))
        throw std::invalid_argument(internal::host_text("新的字段顺序必须恰好列出每个字段一次。"));
    names_ = names;
}

void structure::resize(const dim_vec& d)
{
    dims_ = normalise_dims(d);
    for (auto& f : fields_)
        f.second.resize(dims_);
}

void structure::conservative_resize(const dim_vec& d)
{
    dims_ = normalise_dims(d);
    for (auto& f : fields_)
        f.second.conservative_resize(dims_);
}

std::shared_ptr<payload_base> structure::clone() const
{
    auto c = std::make_shared<structure>(*this);
    for (auto& f : c->fields_)
        clone_elements(f.second);
    return c;
}

// ---- objects -------------------------------------------------------------------

object_base::~object_base()
{
    for (auto& property : values_)
        element_release<W>::release(&property.second, 1);
}

// ---- object_meta -------------------------------------------------------------

std::shared_ptr<object_method> object_meta::ctor() const
{
    for (const auto& m : methods_)
        if (m->name() == classname_)
            return m;
    return nullptr;
}

namespace {

// Visits this class and then its ancestors depth-first, each once, so that a
// cycle in the metadata cannot recurse without end; stops at the first hit.
template <class Fn> auto first_in_ancestry(const object_meta* self, bool with_super, Fn&& fn)
    -> decltype(fn(*self))
{
    std::vector<const object_meta*> seen;
    std::vector<std::shared_ptr<object_meta>> keep; // holds locked ancestors while they are walked
    std::vector<const object_meta*> todo{self};
    while (!todo.empty()) {
        const object_meta* m = todo.back();
        todo.pop_back();
        if (std::find(seen.begin(), seen.end(), m) != seen.end())
            continue;
        seen.push_back(m);
        if (auto hit = fn(*m))
            return hit;
        if (!with_super)
            break;
        const auto& supers = m->superclasses();
        // Pushed in reverse, since the stack pops the last one first. For D with supers B and C,
        // both deriving from A, the order is D, B, A, C; the second A is dropped by the seen
        // check.
        for (auto it = supers.rbegin(); it != supers.rend(); ++it)
            if (auto p = it->meta.lock()) {
                keep.push_back(p);
                todo.push_back(p.get());
            }
    }
    return nullptr;
}

// Members of the class and its ancestors, each name once, the nearest first;
// constructors are not among the methods.
template <class Member, class Own>
std::vector<std::shared_ptr<Member>> collect_members(const object_meta* self, Own&& own)
{
    std::vector<std::shared_ptr<Member>> out;
    std::set<std::string> names;
    first_in_ancestry(self, true, [&](const object_meta& m) -> std::shared_ptr<object_meta> {
        for (const auto& x : own(m)) {
            if constexpr (std::is_same_v<Member, object_method>)
                if (x->name() == m.classname())
                    continue;
            // The insertion fails when a class visited earlier gave the name, so an override hides
            // the inherited member.
            if (names.insert(x->name()).second)
                out.push_back(x);
        }
        return nullptr;
    });
    return out;
}

} // namespace

std::vector<std::shared_ptr<object_method>> object_meta::all_methods() const
{
    return collect_members<object_method>(this, [](const object_meta& m) -> const auto& { return m.own_methods(); });
}

std::vector<std::shared_ptr<object_property>> object_meta::all_properties() const
{
    return collect_members<object_property>(this,
                                            [](const object_meta& m) -> const auto& { return m.own_properties(); });
}

// Unlike all_methods, this also finds constructors, and with with_super false it looks at this
// class only.
std::shared_ptr<object_method> object_meta::lookup_method(const std::string& name, bool with_super) const
{
    return first_in_ancestry(this, with_super, [&](const object_meta& m) -> std::shared_ptr<object_method> {
        for (const auto& x : m.own_methods())
            if (x->name() == name)
                return x;
        return nullptr;
    });
}

std::shared_ptr<object_property> object_meta::lookup_property(const std::string& name) const
{
    return first_in_ancestry(this, true, [&](const object_meta& m) -> std::shared_ptr<object_property> {
        for (const auto& x : m.own_properties())
            if (x->name() == name)
                return x;
        return nullptr;
    });
}

// Accepts the name stored in the link or the full name of the class it leads to. A cycle can lead
// back to this class, which is why it is excluded from the results.
std::shared_ptr<object_meta> object_meta::lookup_superclass(const std::string& name) const
{
    return first_in_ancestry(this, true, [&](const object_meta& m) -> std::shared_ptr<object_meta> {
        for (const auto& s : m.superclasses()) {
            auto p = s.meta.lock();
            if (p && p.get() != this && (s.name == name || p->fullname() == name))
                return p;
        }
        return nullptr;
    });
}

// ---- categorical -------------------------------------------------------------

categorical::categorical(const dim_vec& d, bool flag, const std::vector<std::string>* names, int type)
    : codes_(d)
{
    set_type(type);
    if (names)
        set_category_names(*names, flag);
}

// Bit 0 means ordinal and implies protected: type 1 or 3 sets both flags, 2 only the protected
// one, 0 neither.
void categorical::set_type(int type)
{
    ordinal_flag_ = (type & 1) != 0;
    protected_flag_ = (type & 2) != 0 || ordinal_flag_;
}

long categorical::get_code(const std::string& name) const
{
    auto it = std::find(names_.begin(), names_.end(), name);
    return it == names_.end() ? -1 : static_cast<long>(it - names_.begin());
}

long categorical::add_category_name(const std::string& name)
{
    names_.push_back(name);
    return static_cast<long>(names_.size()) - 1;
}

// Keeps the empty name at index 0, so real categories count from 1: {a, b} is stored as {"", a,
// b}, while a list already starting with an empty name is taken as it is.
void categorical::set_category_names(const std::vector<std::string>& names, bool)
{
    if (!names.empty() && names.front().empty()) {
        names_ = names;
    } else {
        names_.assign(1, std::string());
        names_.insert(names_.end(), names.begin(), names.end());
    }
}

// Sorts the names after slot 0 and renumbers the codes to match. With {"", b, a} the order becomes
// 2, 1, so remap[2] is 1 and remap[1] is 2, and the codes 1, 2, 0 become 2, 1, 0.
void categorical::reorder_category_names()
{
    std::vector<long> order(names_.size() > 0 ? names_.size() - 1 : 0);
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = static_cast<long>(k) + 1;
    std::stable_sort(order.begin(), order.end(),
                     [&](long a, long b) { return names_[static_cast<std::size_t>(a)] < names_[static_cast<std::size_t>(b)]; });
    std::vector<int64> remap(names_.size(), 0);
    std::vector<std::string> sorted(1, std::string());
    for (std::size_t k = 0; k < order.size(); ++k) {
        remap[static_cast<std::size_t>(order[k])] = static_cast<int64>(k) + 1;
        sorted.push_back(names_[static_cast<std::size_t>(order[k])]);
    }
    for (int64& c : codes_)
        if (c > 0 && static_cast<std::size_t>(c) < remap.size())
            c = remap[static_cast<std::size_t>(c)];
    names_ = std::move(sorted);
}

} // namespace zenvol
