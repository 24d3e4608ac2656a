#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <set>
#include <string_view>
#include <type_traits>
#include <cmath>

#include "arithmetic.hpp"
#include "messages.hpp"
#include "class_switch.hpp"
#include "host_functions.hpp"
#include "plugins.hpp"
#include "print.hpp"
#include "session.hpp"
#include "syntax.hpp"

namespace zv {

using namespace zenvol;
using syntax::kind;
using syntax::node;
using syntax::node_ptr;

namespace {

[[noreturn]] void fail(const std::string& text) { throw std::invalid_argument(text); }

// Output slots of the in-place builtins: block's assignment form takes none,
// brace_set and setfield_inplace take one and leave it untouched.
constexpr std::size_t block_assign_slots = 0;
constexpr std::size_t brace_set_slots = 1;
constexpr std::size_t setfield_inplace_slots = 1;

W copy_of(const zo_obj& v) { return std::make_shared<zo_obj>(v); }

bool holds_value(const W& s) { return s && s->type != tc_none && s->type != tc_void; }

builtin_fn required(const char* name, const char* syntax_form)
{
    builtin_fn fn = lookup_builtin_function(name);
    if (!fn)
        fail(internal::host_format(msg::builtin_missing, internal::host_text(syntax_form), name));
    return fn;
}

// The value of a constant's name (Inf, NaN, pi, eps, i, j, true, false), or null.
W constant_value(const std::string& name)
{
    if (name == "Inf" || name == "inf")
        return std::make_shared<zo_obj>(std::numeric_limits<double>::infinity());
    if (name == "NaN" || name == "nan")
        return std::make_shared<zo_obj>(std::numeric_limits<double>::quiet_NaN());
    if (name == "pi")
        return std::make_shared<zo_obj>(3.141592653589793238462643383279502884);
    if (name == "eps")
        return std::make_shared<zo_obj>(std::numeric_limits<double>::epsilon());
    if (name == "i" || name == "j")
        return std::make_shared<zo_obj>(complex_double(0.0, 1.0));
    if (name == "true" || name == "false")
        return std::make_shared<zo_obj>(name == "true");
    return nullptr;
}

// A builtin the host calls for a form of the syntax, looked up like any other function.
builtin_fn host_called(const char* name)
{
    builtin_fn fn = lookup_builtin_function(name);
    if (!fn)
        fail(internal::host_format(msg::undefined_function, name));
    return fn;
}

// One level of evaluation while it lives; shared by every session of the thread,
// as a builtin may evaluate text in turn.
thread_local int evaluation_depth = 0;
class evaluation_level {
public:
    evaluation_level()
    {
        if (++evaluation_depth > syntax::max_nesting) {
            --evaluation_depth;
            fail(internal::host_format(msg::nested_too_deep, static_cast<int>(syntax::max_nesting)));
        }
    }
    ~evaluation_level() { --evaluation_depth; }
    evaluation_level(const evaluation_level&) = delete;
    evaluation_level& operator=(const evaluation_level&) = delete;
};

// 1xn char of the bytes ('' is 0x0).
W char_row(const char* s, long n)
{
    W row = make_value_of<matrix<char>>(tc_char, n ? 1L : 0L, n, uninitialized);
    std::copy_n(s, n, row->get<matrix<char>>().data());
    return row;
}
W char_row(const std::string& s) { return char_row(s.data(), static_cast<long>(s.size())); }

// The elements of a run of literals in a cell row, in order.
template <class Put> void literal_elements(const node& run, Put&& put)
{
    std::size_t next_value = 0;
    long text_start = 0;
    for (long item : run.items) {
        if (item < 0) {
            put(make_value_of<matrix<double>>(tc_double, 1L, 1L, run.values[next_value++]));
        } else {
            put(char_row(run.text.data() + text_start, item - text_start));
            text_start = item;
        }
    }
}

// [a b; c d] of dense arrays of one class whose blocks fill the grid exactly;
// null when the elements do not qualify (horzcat/vertcat decide then).
W direct_matrix(const std::vector<std::vector<W>>& rows)
{
    int code = rows[0][0]->type;
    if (!(is_dense_code(code) || code == tc_string))
        return nullptr;
    long height = 0, width = -1;
    for (const auto& row : rows) {
        long h = -1, w = 0;
        for (const W& e : row) {
            if (e->type != code || e->base()->ndims() != 2)
                return nullptr;
            if (h >= 0 && e->base()->rows() != h)
                return nullptr;
            h = e->base()->rows();
            w += e->base()->cols();
        }
        if (width >= 0 && w != width)
            return nullptr;
        width = w;
        height += h;
    }
    return with_dense_class(code, [&](auto t) {
        using T = typename decltype(t)::type;
        auto* m = new matrix<T>(height, width);
        long r0 = 0;
        for (const auto& row : rows) {
            long c0 = 0, h = row[0]->base()->rows();
            for (const W& e : row) {
                const auto& b = e->get<matrix<T>>();
                for (long j = 0; j < b.cols(); ++j)
                    for (long i = 0; i < h; ++i)
                        (*m)[(r0 + i) + (c0 + j) * height] = b[i + j * h];
                c0 += b.cols();
            }
            r0 += h;
        }
        return std::make_shared<zo_obj>(code, m);
    });
}

// One whole-number literal exactly in I; false when it is not one or does not fit.
template <class I> bool whole_number(std::string_view t, I& v)
{
    if (!t.empty() && t[0] == '+')
        t.remove_prefix(1);
    if (t.empty() || t.find_first_not_of("-0123456789") != std::string_view::npos)
        return false;
    auto res = std::from_chars(t.data(), t.data() + t.size(), v);
    return res.ec == std::errc() && res.ptr == t.data() + t.size();
}

// Appends the integers of a literal element (a number or a run of them); false when one is not whole.
template <class I> bool append_whole(const node& e, std::vector<I>& row)
{
    I v{};
    if (e.k == kind::number) {
        if (!whole_number(e.text, v))
            return false;
        row.push_back(v);
        return true;
    }
    if (e.k != kind::numbers || !e.whole_numbers)
        return false;
    std::size_t next_long = 0;
    for (std::size_t i = 0; i < e.values.size(); ++i) {
        if (next_long < e.long_texts.size() && e.long_texts[next_long].first == i) {
            if (!whole_number(e.long_texts[next_long++].second, v))
                return false;
        } else {
            // Up to 15 digits: the double is the integer itself.
            double x = e.values[i];
            if (x < static_cast<double>(std::numeric_limits<I>::min()))
                return false;
            v = static_cast<I>(x);
        }
        row.push_back(v);
    }
    return true;
}

// int64(...)/uint64(...) of integer literals: the argument is built exactly
// in the target class, so values beyond 2^53 read back unchanged.
template <class I> W exact_integers(const node& arg)
{
    std::vector<std::vector<I>> rows;
    if (arg.k == kind::number || arg.k == kind::numbers) {
        rows.emplace_back();
        if (!append_whole(arg, rows.back()))
            return nullptr;
    } else if (arg.k == kind::matrix) {
        for (const auto& r : arg.rows) {
            rows.emplace_back();
            for (const auto& e : r)
                if (!append_whole(*e, rows.back()))
                    return nullptr;
        }
    }
    if (rows.empty())
        return nullptr;
    long r = static_cast<long>(rows.size()), c = static_cast<long>(rows[0].size());
    for (const auto& row : rows)
        if (static_cast<long>(row.size()) != c)
            return nullptr;
    auto* m = new matrix<I>(r, c);
    W out = std::make_shared<zo_obj>(class_code_v<I>, m);
    for (long i = 0; i < r; ++i)
        for (long j = 0; j < c; ++j)
            (*m)[i + j * r] = rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    return out;
}

} // namespace

// An anonymous function as its handle carries it: evaluated in a workspace
// of its own that holds its parameters and copies of the variables its body
// named when it was made.
struct anonymous_function {
    std::string text;
    std::vector<std::string> params;
    node_ptr body;
    std::map<std::string, W> captured;
    bool plugins;

    // A captured value may hold a handle that captured another: released
    // as cell elements are, without recursion however long the chain.
    ~anonymous_function()
    {
        for (auto& value : captured)
            element_release<W>::release(&value.second, 1);
    }
};

struct session::impl {
    std::map<std::string, W> vars;
    // Whether plug-in functions are reachable (not for text the host evaluates for a builtin).
    bool plugins = true;

    struct end_context {
        const zo_obj* value;
        std::size_t k, n;
    };
    std::vector<end_context> ends;

    W variable(const std::string& name) const
    {
        auto it = vars.find(name);
        return it == vars.end() ? nullptr : it->second;
    }

    // ---- function calls ------------------------------------------------------------

    struct call_site {
        std::string name;
        callable fn;
        const std::vector<node_ptr>* args;
    };

    // A registered builtin, else a host function, else a plug-in's table function.
    callable find_function(const std::string& name) const
    {
        if (builtin_fn fn = lookup_builtin_function(name))
            return fn;
        if (name.find("::") != std::string::npos)
            return nullptr;
        if (host_fn fn = find_host_function(name))
            return fn;
        return plugins ? find_plugin_function(name) : nullptr;
    }

    // The call a name or name(args) stands for; none for variables, constants and subscripts.
    std::optional<call_site> as_call(const node& n) const
    {
        static const std::vector<node_ptr> no_args;
        const node* head = n.k == kind::paren ? n.base.get() : &n;
        if (head->k != kind::name)
            return std::nullopt;
        const std::vector<node_ptr>* args = n.k == kind::paren ? &n.args : &no_args;
        if (W v = variable(head->text)) {
            if (n.k != kind::paren || v->type != tc_function_handle)
                return std::nullopt;
            const auto& h = v->get<function_handle>();
            if (h.callable())
                return call_site{h.data(), h.callable(), args};
            if (h.type() == 0)
                fail(internal::host_format(msg::handle_without_body, h.data().c_str()));
            callable fn = find_function(h.data());
            if (!fn)
                fail(internal::host_format(msg::undefined_function, h.data().c_str()));
            return call_site{h.data(), fn, args};
        }
        if (n.k == kind::name && constant_value(head->text))
            return std::nullopt;
        callable fn = find_function(head->text);
        if (!fn)
            fail(internal::host_format(internal::undefined_name_id, head->text.c_str()));
        return call_site{head->text, fn, args};
    }

    // nout slots; bare: one slot holding the void placeholder.
    Outs call(const call_site& site, std::size_t nout, bool bare)
    {
        Ins in;
        std::string base_name = site.name.rfind("builtin::", 0) == 0 ? site.name.substr(9) : site.name;
        if (site.args->size() == 1 && (base_name == "int64" || base_name == "uint64")) {
            W exact = base_name == "int64" ? exact_integers<int64>(*(*site.args)[0])
                                           : exact_integers<uint64>(*(*site.args)[0]);
            if (exact)
                in.push_back(exact);
        }
        if (in.empty())
            in = arguments(*site.args, nullptr);
        Outs out;
        if (bare) {
            out.push_back(zo_obj::make_void(1));
        } else {
            for (std::size_t k = 0; k < nout; ++k)
                out.push_back(std::make_shared<zo_obj>());
        }
        site.fn(in, out);
        return out;
    }

    // A call with one fresh slot that must come back holding a value.
    static W value_from(builtin_fn fn, const std::string& name, Ins& in)
    {
        Outs out{std::make_shared<zo_obj>()};
        fn(in, out);
        if (!holds_value(out[0]))
            fail(internal::host_format(msg::no_value, name.c_str()));
        return out[0];
    }

    W call_value(const call_site& site)
    {
        Outs out = call(site, 1, false);
        if (out.empty() || !holds_value(out[0]))
            fail(internal::host_format(msg::no_value, site.name.c_str()));
        return out[0];
    }

    // ---- values ------------------------------------------------------------------------

    // Arguments in order, comma-separated lists spread; `of` is the value that
    // 'end' measures (subscripts), null for function arguments.
    Ins arguments(const std::vector<node_ptr>& args, const zo_obj* of)
    {
        Ins in;
        for (std::size_t k = 0; k < args.size(); ++k) {
            if (of)
                ends.push_back({of, k, args.size()});
            W v;
            try {
                v = eval(*args[k]);
            } catch (...) {
                if (of)
                    ends.pop_back();
                throw;
            }
            if (of)
                ends.pop_back();
            spread(v, [&](const W& e) { in.push_back(e); });
        }
        return in;
    }

    template <class F> static void spread(const W& v, F&& put)
    {
        if (v->type == tc_variable_list) {
            for (const W& e : v->get<VariableList>().data())
                put(e ? copy_of(*e) : std::make_shared<zo_obj>());
        } else {
            put(v);
        }
    }

    static W single(const W& v)
    {
        if (v->type != tc_variable_list)
            return v;
        const auto& items = v->get<VariableList>().data();
        if (items.size() != 1 || !items[0])
            fail(internal::host_format(msg::list_for_one_value, static_cast<int>(items.size())));
        return copy_of(*items[0]);
    }

    W end_value()
    {
        if (ends.empty())
            fail(internal::host_text(msg::end_outside_subscript));
        const end_context& c = ends.back();
        if (!c.value->payload)
            fail(internal::host_text(msg::end_without_size));
        const payload_base& p = *c.value->base();
        const dim_vec& d = p.dims();
        long e = 1;
        if (c.n == 1) {
            e = p.numel();
        } else if (c.k + 1 < c.n) {
            e = c.k < d.size() ? d[c.k] : 1;
        } else {
            for (std::size_t q = c.k; q < d.size(); ++q)
                e *= d[q];
        }
        return std::make_shared<zo_obj>(static_cast<double>(e));
    }

    W eval(const node& n)
    {
        evaluation_level level;
        switch (n.k) {
        case kind::number: return std::make_shared<zo_obj>(n.re);
        case kind::numbers: {
            auto* m = new matrix<double>(dim_vec{1, static_cast<long>(n.values.size())}, uninitialized);
            W row = std::make_shared<zo_obj>(tc_double, m);
            std::copy(n.values.begin(), n.values.end(), m->data());
            return row;
        }
        case kind::literals: {
            // Met only in a cell row, which spreads the list.
            auto* list = new VariableList;
            W items = std::make_shared<zo_obj>(tc_variable_list, list);
            literal_elements(n, [&](W e) { list->data().push_back(std::move(e)); });
            return items;
        }
        case kind::range: {
            // As the host makes a range: a call of colon with two or three inputs and one slot.
            Ins in;
            for (const node_ptr& a : n.args)
                in.push_back(base_value(*a));
            return value_from(host_called("colon"), "colon", in);
        }
        case kind::unary: return sign(n.text, *base_value(*n.args[0]));
        case kind::binary: {
            W a = base_value(*n.args[0]);
            return arithmetic(n.text, *a, *base_value(*n.args[1]));
        }
        case kind::complex: return std::make_shared<zo_obj>(complex_double(n.re, n.im));
        case kind::chars: return char_row(n.text);
        case kind::string: return std::make_shared<zo_obj>(n.text);
        case kind::matrix: return build_matrix(n);
        case kind::cell: return build_cell(n);
        case kind::colon: return char_row(":");
        case kind::end: return end_value();
        case kind::handle: return std::make_shared<zo_obj>(tc_function_handle, new function_handle(n.text, 1));
        case kind::anonymous: return anonymous(n);
        case kind::name: {
            if (W v = variable(n.text))
                return copy_of(*v);
            if (W c = constant_value(n.text))
                return c;
            return call_value(*as_call(n));
        }
        case kind::paren: {
            if (auto site = as_call(n))
                return call_value(*site);
            return subscript("block", msg::form_paren_read, base_value(*n.base), n.args);
        }
        case kind::brace: return subscript("brace_get", msg::form_brace_read, base_value(*n.base), n.args);
        case kind::field: {
            std::vector<const node*> path;
            const node* b = &n;
            for (; b->k == kind::field; b = b->base.get())
                path.insert(path.begin(), b);
            W v = base_value(*b);
            builtin_fn fn = required("getfield", msg::form_field_read);
            Ins names;
            for (const node* f : path)
                names.push_back(field_name(*f));
            for (std::size_t i = 0; i < names.size();) {
                Ins in{v};
                const zo_obj* at = v.get();
                do
                    in.push_back(names[i++]);
                while (i < names.size() && field_run_goes_on(at, in.back()->as_string()));
                v = value_from(fn, "getfield", in);
            }
            return v;
        }
        }
        fail(internal::host_text(msg::cannot_evaluate));
    }

    static bool is_tabular(const zo_obj& v) { return v.type == tc_table || v.type == tc_timetable; }

    // The value of field name of a one-element struct; null otherwise.
    static const zo_obj* scalar_struct_field(const zo_obj* v, const std::string& name)
    {
        if (!v || v->type != tc_struct || v->base()->numel() != 1)
            return nullptr;
        const auto& st = v->get<structure>();
        return st.isfield(name) ? st.get_field(name).get() : nullptr;
    }

    // One getfield or setfield call walks a path of field names through
    // structures only: a table reads or takes one name, its variable, whose
    // further names are a call of their own. Steps at along name; false when
    // the run of one call ends with it.
    static bool field_run_goes_on(const zo_obj*& at, const std::string& name)
    {
        if (at && is_tabular(*at))
            return false;
        at = scalar_struct_field(at, name);
        return !(at && is_tabular(*at));
    }

    // The value being subscripted: one value, a list must hold exactly one.
    W base_value(const node& b) { return single(eval(b)); }

    W field_name(const node& f)
    {
        if (f.args.empty())
            return char_row(f.text);
        W v = single(eval(*f.args[0]));
        try {
            return char_row(v->as_string());
        } catch (const std::invalid_argument&) {
            fail(internal::host_text(msg::field_name_text));
        }
    }

    W subscript(const char* builtin, const char* form, const W& base, const std::vector<node_ptr>& args)
    {
        builtin_fn fn = required(builtin, form);
        Ins in{base};
        Ins subs = arguments(args, base.get());
        in.insert(in.end(), subs.begin(), subs.end());
        return value_from(fn, builtin, in);
    }

    // The values of the rows of a matrix literal; runs, when given, collects the row vectors that stand for runs of numbers.
    std::vector<std::vector<W>> element_rows(const node& n, std::set<const zo_obj*>* runs = nullptr)
    {
        std::vector<std::vector<W>> rows;
        for (const auto& r : n.rows) {
            rows.emplace_back();
            for (const auto& e : r) {
                W v = eval(*e);
                if (runs && e->k == kind::numbers)
                    runs->insert(v.get());
                spread(v, [&](const W& x) { rows.back().push_back(x); });
            }
            if (rows.back().empty())
                rows.pop_back();
        }
        return rows;
    }

    W build_matrix(const node& n)
    {
        std::set<const zo_obj*> runs;
        std::vector<std::vector<W>> rows = element_rows(n, &runs);
        if (rows.empty())
            return std::make_shared<zo_obj>(tc_double, new matrix<double>(0, 0));
        if (rows.size() == 1 && rows[0].size() == 1)
            return rows[0][0];
        if (W m = direct_matrix(rows))
            return m;
        // horzcat and vertcat see every number as its own input, as written.
        for (auto& row : rows) {
            std::vector<W> each;
            for (const W& e : row) {
                if (!runs.count(e.get())) {
                    each.push_back(e);
                    continue;
                }
                for (double x : e->get<matrix<double>>())
                    each.push_back(std::make_shared<zo_obj>(x));
            }
            row = std::move(each);
        }
        std::vector<W> joined;
        for (auto& row : rows) {
            if (row.size() == 1) {
                joined.push_back(row[0]);
                continue;
            }
            joined.push_back(concatenate("horzcat", row));
        }
        if (joined.size() == 1)
            return joined[0];
        return concatenate("vertcat", joined);
    }

    static W concatenate(const char* builtin, const std::vector<W>& parts)
    {
        builtin_fn fn = required(builtin, msg::form_concatenation);
        Ins in(parts.begin(), parts.end());
        return value_from(fn, builtin, in);
    }

    W build_cell(const node& n)
    {
        // The values of each row's expressions first, in order; the runs of
        // literals are only counted, and their values made where they go in
        // the cell: a literal of millions of elements lays out no list of
        // its values beside the cell.
        struct row_values {
            const std::vector<node_ptr>* nodes;
            std::vector<std::vector<W>> spread; // per element node, empty for a run of literals
            long count = 0;
        };
        std::vector<row_values> rows;
        for (const auto& r : n.rows) {
            row_values row{&r, {}, 0};
            for (const auto& e : r) {
                row.spread.emplace_back();
                if (e->k == kind::literals) {
                    row.count += static_cast<long>(e->items.size());
                    continue;
                }
                spread(eval(*e), [&](const W& x) { row.spread.back().push_back(x); });
                row.count += static_cast<long>(row.spread.back().size());
            }
            if (row.count > 0)
                rows.push_back(std::move(row));
        }
        const long r = static_cast<long>(rows.size()), c = rows.empty() ? 0 : rows[0].count;
        for (const row_values& row : rows)
            if (row.count != c)
                fail(internal::host_text(msg::cell_rows_differ));
        // Every element is set here: the cell starts without placeholder values.
        auto cell = make_payload<cell_array>(dim_vec{r, c}, W());
        W* slots = cell->data();
        for (long i = 0; i < r; ++i) {
            row_values& row = rows[static_cast<std::size_t>(i)];
            const std::vector<node_ptr>& nodes = *row.nodes;
            long j = 0;
            auto put = [&](W x) { slots[i + j++ * r] = std::move(x); };
            for (std::size_t e = 0; e < nodes.size(); ++e) {
                if (nodes[e]->k == kind::literals)
                    literal_elements(*nodes[e], put);
                else
                    for (W& x : row.spread[e])
                        put(std::move(x));
            }
        }
        return std::make_shared<zo_obj>(tc_cell, std::move(cell));
    }

    // ---- anonymous functions ----------------------------------------------------------------

    W anonymous(const node& n)
    {
        auto f = std::make_shared<anonymous_function>(anonymous_function{n.text, n.params, n.args[0], {}, plugins});
        capture(*f->body, *f);
        function_handle::native_fn fn = [f](Ins& in, Outs& out) { call_anonymous(*f, in, out); };
        return std::make_shared<zo_obj>(tc_function_handle, new function_handle(n.text, 0, std::move(fn)));
    }

    // The variables the body names, as they are now; the node's height bounds the walk.
    void capture(const node& n, anonymous_function& f) const
    {
        if (n.k == kind::name && std::find(f.params.begin(), f.params.end(), n.text) == f.params.end())
            if (W v = variable(n.text))
                f.captured.emplace(n.text, copy_of(*v));
        if (n.base)
            capture(*n.base, f);
        for (const node_ptr& a : n.args)
            capture(*a, f);
        for (const auto& row : n.rows)
            for (const node_ptr& e : row)
                capture(*e, f);
    }

    // The body's values go to the slots; with none asked for (one void
    // placeholder) a value the body gives still lands there, as ans would.
    static void call_anonymous(const anonymous_function& f, Ins& in, Outs& out)
    {
        // A call is a level even when its body is a call in turn: a function
        // that calls itself, directly or through a builtin, meets the bound.
        evaluation_level level;
        if (in.size() > f.params.size())
            fail(internal::host_core_text(internal::too_many_inputs_id));
        impl scope;
        scope.plugins = f.plugins;
        scope.vars = f.captured;
        for (std::size_t k = 0; k < in.size(); ++k)
            if (f.params[k] != "~")
                scope.vars[f.params[k]] = copy_of(*in[k]);
        const bool none_asked = out.size() == 1 && out[0] && out[0]->is_void();
        std::vector<W> values;
        if (auto site = scope.as_call(*f.body))
            values = scope.call(*site, none_asked ? 1 : out.size(), none_asked);
        else
            spread(scope.eval(*f.body), [&](const W& v) { values.push_back(v); });
        if (none_asked) {
            if (!values.empty() && holds_value(values[0]))
                *out[0] = *values[0];
            return;
        }
        for (std::size_t k = 0; k < out.size(); ++k) {
            if (k >= values.size() || !holds_value(values[k]))
                fail(internal::host_format(msg::no_value_for_output, f.text.c_str(), static_cast<int>(k + 1)));
            *out[k] = *values[k];
        }
    }

    // ---- statements ------------------------------------------------------------------------

    std::vector<result> execute(const syntax::statement& st)
    {
        using form = syntax::statement::form;
        switch (st.f) {
        case form::expression: return expression(*st.rhs);
        case form::assign: return assign(*st.lhs, *st.rhs);
        case form::multi_assign: return multi_assign(st.targets, *st.rhs);
        }
        return {};
    }

    std::vector<result> expression(const node& e)
    {
        std::vector<result> out;
        if (auto site = as_call(e)) {
            Outs slots = call(*site, 1, true);
            if (!slots.empty() && holds_value(slots[0]))
                out.push_back({"", slots[0]});
        } else {
            spread(eval(e), [&](const W& v) { out.push_back({"", v}); });
        }
        if (out.size() == 1 && !(e.k == kind::name && variable(e.text)))
            vars["ans"] = copy_of(*out[0].value);
        return out;
    }

    // ---- assignment ------------------------------------------------------------------------

    // The right side of an assignment: an expression evaluated when it is
    // needed (after the subscripts on the left), or a value already made.
    struct source {
        const node* expression = nullptr;
        W value;
    };

    W value_of(const source& from, const W& target)
    {
        W v = from.value ? from.value : single(eval(*from.expression));
        // The value is never the target object itself.
        if (v == target)
            v = copy_of(*v);
        return v;
    }

    static std::vector<const node*> chain_of(const node& lhs)
    {
        std::vector<const node*> chain;
        for (const node* b = &lhs; b->k != kind::name; b = b->base.get())
            chain.insert(chain.begin(), b);
        return chain;
    }

    static const std::string& root_name(const node& lhs)
    {
        const node* b = &lhs;
        while (b->k != kind::name)
            b = b->base.get();
        return b->text;
    }

    std::vector<result> assign(const node& lhs, const node& rhs)
    {
        return store(lhs, source{&rhs, nullptr});
    }

    // lhs = value, as the host performs it: the in-place builtins change the
    // variable's own object (a fresh placeholder when it is undefined).
    std::vector<result> store(const node& lhs, const source& from)
    {
        const std::string& name = root_name(lhs);
        if (lhs.k == kind::name) {
            W v = copy_of(*value_of(from, nullptr));
            vars[name] = v;
            return {{name, v}};
        }
        W target = variable(name);
        bool existed = target != nullptr;
        if (!existed)
            target = zo_obj::make_void(1);
        std::vector<const node*> chain = chain_of(lhs);
        store_into(target, chain, 0, from);
        if (!existed) {
            if (!holds_value(target))
                return {};
            vars[name] = target;
        }
        return {{name, vars[name]}};
    }

    // Calls an in-place builtin: inputs (target, ..., value), the given number of fresh slots.
    static void in_place(builtin_fn fn, Ins in, std::size_t slots)
    {
        Outs out;
        for (std::size_t k = 0; k < slots; ++k)
            out.push_back(std::make_shared<zo_obj>());
        fn(in, out);
    }

    // Assigns into target along chain[k..]: the last link stores the value;
    // an earlier one reads the part it addresses (undefined when it does not
    // exist yet), assigns into that part, then stores the part back.
    void store_into(const W& target, const std::vector<const node*>& chain, std::size_t k, const source& from)
    {
        const node& link = *chain[k];
        if (link.k == kind::field) {
            Ins names;
            const std::size_t next = field_run(target, chain, k, names);
            Ins in{target};
            in.insert(in.end(), names.begin(), names.end());
            if (next < chain.size()) {
                W part = field_part(target, names);
                store_into(part, chain, next, from);
                in.push_back(part);
            } else {
                in.push_back(value_of(from, target));
            }
            in_place(required("setfield_inplace", msg::form_field_assign), in, setfield_inplace_slots);
            return;
        }
        bool brace = link.k == kind::brace;
        Ins subs = arguments(link.args, target.get());
        Ins in{target};
        in.insert(in.end(), subs.begin(), subs.end());
        if (k + 1 == chain.size()) {
            in.push_back(value_of(from, target));
            if (brace)
                in_place(required("brace_set", msg::form_brace_assign), in, brace_set_slots);
            else
                in_place(required("block", msg::form_paren_assign), in, block_assign_slots);
            return;
        }
        W part = brace ? brace_part(target, subs) : paren_part(target, subs);
        store_into(part, chain, k + 1, from);
        in.push_back(part);
        if (brace)
            in_place(required("brace_set", msg::form_brace_assign), in, brace_set_slots);
        else if (part->type == tc_struct && (target->type == tc_struct || target->is_void()))
            in_place(host_called("struct_set_merge"), in, block_assign_slots); // fields the target lacks are added
        else
            in_place(required("block", msg::form_paren_assign), in, block_assign_slots);
    }

    // C{subs} on a left side that indexes further: brace_get_lhs writes the
    // element into the slot, or leaves the placeholder when there is none.
    static W brace_part(const W& target, const Ins& subs)
    {
        builtin_fn fn = host_called("brace_get_lhs");
        Ins in{target};
        in.insert(in.end(), subs.begin(), subs.end());
        Outs out{zo_obj::make_void(1)};
        fn(in, out);
        return holds_value(out[0]) ? out[0] : zo_obj::make_void(1);
    }

    // A(subs) on a left side that indexes further: the part as it is, or
    // undefined when the target is undefined or a struct that does not reach it.
    static W paren_part(const W& target, const Ins& subs)
    {
        if (target->is_void())
            return zo_obj::make_void(1);
        Ins in{target};
        in.insert(in.end(), subs.begin(), subs.end());
        Outs out{std::make_shared<zo_obj>()};
        try {
            required("block", msg::form_paren_read)(in, out);
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception&) {
            // struct_set_merge reports subscripts that no assignment takes.
            if (target->type == tc_struct)
                return zo_obj::make_void(1);
            throw;
        }
        return holds_value(out[0]) ? out[0] : zo_obj::make_void(1);
    }

    // The field names of chain[k..] that one setfield_inplace call takes: down
    // through structures, and at a table one name alone. A table takes a
    // variable (or a property) only whole, so what lies below it is assigned
    // into the variable read out, which is then stored back whole.
    std::size_t field_run(const W& target, const std::vector<const node*>& chain, std::size_t k, Ins& names)
    {
        std::size_t next = k;
        const zo_obj* at = target.get();
        for (;;) {
            names.push_back(field_name(*chain[next++]));
            if (!field_run_goes_on(at, names.back()->as_string()) || next == chain.size() ||
                chain[next]->k != kind::field)
                return next;
        }
    }

    // T.name on a left side that indexes further: the variable or property as
    // getfield reads it, or undefined when the table has no such variable.
    static W table_part(const W& table, const V& name)
    {
        const std::string text = name->as_string();
        const auto& t = table->get<tabular_base>();
        // The properties that setfield assigns besides the variables.
        const bool property = text == "VariableNames" || text == (table->type == tc_table ? "RowNames" : "RowTimes");
        if (!property && std::find(t.col_names().begin(), t.col_names().end(), text) == t.col_names().end())
            return zo_obj::make_void(1);
        Ins in{table, name};
        return copy_of(*value_from(required("getfield", msg::form_field_read), "getfield", in));
    }

    // s.a.b on a left side that indexes further: the field's value, or undefined when it is missing.
    static W field_part(const W& target, const Ins& names)
    {
        W part = target;
        for (const V& n : names) {
            if (is_tabular(*part))
                return table_part(part, n);
            if (part->type != tc_struct)
                return zo_obj::make_void(1);
            const auto& st = part->get<structure>();
            std::string field = n->as_string();
            if (!st.isfield(field))
                return zo_obj::make_void(1);
            if (st.numel() != 1) {
                // getfield says why a field of a struct array is not one value.
                Ins in{part, n};
                part = value_from(required("getfield", msg::form_field_read), "getfield", in);
                continue;
            }
            part = st.get_field(field);
        }
        return copy_of(*part);
    }

    // [t1, t2, ...] = rhs: a target C{...} takes as many values as brace_get_ref
    // gives it references; the others take one each.
    std::vector<result> multi_assign(const std::vector<node_ptr>& targets, const node& rhs)
    {
        // A copy of each variable a C{...} target names: the variables change
        // only when every value has arrived.
        std::map<std::string, W> cells;
        std::vector<std::optional<std::vector<W>>> refs(targets.size());
        std::size_t wanted = 0;
        for (std::size_t k = 0; k < targets.size(); ++k) {
            const node* t = targets[k].get();
            if (t && t->k == kind::brace) {
                if (t->base->k != kind::name)
                    fail(internal::host_text(msg::list_target));
                refs[k] = references(cells, t->base->text, t->args);
                wanted += refs[k]->size();
            } else {
                ++wanted;
            }
        }
        std::vector<W> values;
        if (auto site = as_call(rhs)) {
            Outs slots = call(*site, wanted, false);
            for (std::size_t k = 0; k < wanted; ++k) {
                if (k >= slots.size() || !holds_value(slots[k]))
                    fail(internal::host_format(msg::no_value_for_output, site->name.c_str(), static_cast<int>(k + 1)));
                values.push_back(slots[k]);
            }
        } else {
            spread(eval(rhs), [&](const W& v) { values.push_back(v); });
            if (values.size() < wanted)
                fail(internal::host_format(msg::too_few_values, static_cast<int>(values.size()),
                                           static_cast<int>(wanted)));
        }
        std::vector<result> out;
        std::size_t next = 0;
        for (std::size_t k = 0; k < targets.size(); ++k) {
            if (refs[k]) {
                // Assigning into a reference changes the cell's own element.
                for (const W& ref : *refs[k])
                    *ref = *values[next++];
                const std::string& name = targets[k]->base->text;
                if (std::none_of(out.begin(), out.end(), [&](const result& r) { return r.name == name; }))
                    out.push_back({name, cells[name]});
                continue;
            }
            W v = values[next++];
            if (!targets[k])
                continue;
            std::vector<result> stored = store(*targets[k], source{nullptr, v});
            out.insert(out.end(), stored.begin(), stored.end());
        }
        for (auto& [name, cell] : cells)
            vars[name] = cell;
        return out;
    }

    // The references brace_get_ref gives into the working copy of a variable
    // (an undefined one starts as the placeholder).
    std::vector<W> references(std::map<std::string, W>& cells, const std::string& name,
                              const std::vector<node_ptr>& args)
    {
        builtin_fn fn = host_called("brace_get_ref");
        W& cell = cells[name];
        if (!cell) {
            W v = variable(name);
            cell = v ? copy_of(*v) : zo_obj::make_void(1);
        }
        Ins in{cell};
        Ins subs = arguments(args, cell.get());
        in.insert(in.end(), subs.begin(), subs.end());
        Outs out{std::make_shared<zo_obj>()};
        fn(in, out);
        if (out[0]->type != tc_variable_list)
            fail(internal::host_text(msg::no_reference_list));
        return out[0]->get<VariableList>().data();
    }
};

std::string out_of_memory_text(std::size_t bytes)
{
    if (bytes == 0)
        return internal::host_text(msg::out_of_memory);
    return internal::host_format(msg::out_of_memory_bytes, std::to_string(bytes).c_str());
}

session::session() : impl_(std::make_unique<impl>()) {}

session::~session() = default;

void session::run(const std::string& program, const observer& watch)
{
    last_.clear();
    std::vector<syntax::statement> statements;
    try {
        statements = syntax::parse(program);
    } catch (const std::bad_alloc&) {
        throw error(out_of_memory_text(0));
    } catch (const std::exception& e) {
        throw error(e.what());
    }
    for (std::size_t i = 0; i < statements.size(); ++i) {
        last_.clear();
        impl_->ends.clear();
        std::vector<result> results;
        try {
            results = impl_->execute(statements[i]);
        } catch (const error& e) {
            throw error(e.what(), i, statements.size());
        } catch (const out_of_memory& e) {
            throw error(out_of_memory_text(e.bytes()), i, statements.size());
        } catch (const std::bad_alloc&) {
            // bad_array_new_length included: the builtins raise the standard allocation and length errors.
            throw error(out_of_memory_text(0), i, statements.size());
        } catch (const std::length_error&) {
            throw error(out_of_memory_text(0), i, statements.size());
        } catch (const std::exception& e) {
            throw error(e.what(), i, statements.size());
        } catch (...) {
            throw error(internal::host_text(msg::unknown_exception), i, statements.size());
        }
        last_ = results;
        if (watch)
            watch(results, !statements[i].silent);
    }
}

std::string session::eval(const std::string& program)
{
    std::string text;
    run(program, [&](const std::vector<result>& results, bool shown) {
        if (shown)
            for (const result& r : results)
                text += format_result(r) + "\n";
    });
    return text;
}

W session::evaluate_expression(const std::string& text)
{
    try {
        std::vector<syntax::statement> statements = syntax::parse(text);
        if (statements.size() != 1 || statements[0].f != syntax::statement::form::expression)
            return nullptr;
        impl scope;
        scope.plugins = false;
        W v = impl::single(scope.eval(*statements[0].rhs));
        return holds_value(v) ? v : nullptr;
    } catch (...) {
        // The text's failure, whatever it is, is only that it gives no value.
        return nullptr;
    }
}

V session::get(const std::string& name) const { return impl_->variable(name); }

W session::variable_object(const std::string& name) const { return impl_->variable(name); }

void session::set(const std::string& name, const zo_obj& v) { impl_->vars[name] = copy_of(v); }

void session::clear(const std::string& name) { impl_->vars.erase(name); }

} // namespace zv
