// ismissing on tables and timetables: each variable is tested as data of its
// own class and folded into one column of the result.
#include <algorithm>

#include "zenvol/helpers.hpp"
#include "frame/element_tests.hpp"
#include "queries/ismissing.hpp"

namespace zenvol {
namespace {

void ismissing_collect_variable(const zo_obj& r, Outs& out, bool tabular, long i, long height);
void test_against_cell(Ins& vin, const zo_obj& variable, W& result);
bool ends_indicator_walk(int code);

const tabular_base& tabular_of(const zo_obj& a) { return a.get<tabular_base>(); }

} // namespace

void ismissing_tabular_standard(Ins& in, Outs& out, bool tabular, bool in_table)
{
    if (in_table)
        return; // a table inside a table stays all false
    const V a = in[0];
    const tabular_base& t = tabular_of(*a);
    for (long i = 0; i < t.width(); ++i) {
        Ins vin{t.column(i)};
        Outs vout{std::make_shared<zo_obj>()};
        ismissing_prepare_output(vin[0], vout, false);
        ismissing_core(vin, vout, false, 1, true);
        ismissing_collect_variable(*vout[0], out, tabular, i, t.height());
    }
}

void ismissing_tabular_indicator(Ins& in, Outs& out, bool tabular, bool in_table)
{
    if (internal::is_empty(in[1]) && in.size() > 2) {
        ismissing_tabular_standard(in, out, tabular, in_table);
        return;
    }
    if (in_table)
        return;
    const V a = in[0];
    const V indicator = in[1];
    const tabular_base& t = tabular_of(*a);
    for (long i = 0; i < t.width(); ++i) {
        const V variable = t.column(i);
        Outs vout{std::make_shared<zo_obj>()};
        ismissing_prepare_output(variable, vout, false);
        // Variables that take no indicator are all false; the walk goes on.
        if (!ends_indicator_walk(variable->type)) {
            Ins vin{variable, indicator};
            if (indicator->type == tc_cell) {
                test_against_cell(vin, *variable, vout[0]);
            } else if (indicator->type == variable->type) {
                try {
                    ismissing_core(vin, vout, false, 2, true);
                } catch (const std::exception&) {
                    // an indicator of the wrong kind leaves the variable all false
                }
            }
        }
        ismissing_collect_variable(*vout[0], out, tabular, i, t.height());
    }
}

namespace {

bool ends_indicator_walk(int code) { return code == tc_function_handle || code == tc_struct || code == tc_timerange; }

// Each element of a cell indicator is tried alone; the marks are combined.
void test_against_cell(Ins& vin, const zo_obj& variable, W& result)
{
    const bool sparse = is_sparse_code(variable.type);
    if (sparse)
        frame::fresh_logical(*result, variable.base()->dims()); // a dense result to combine into
    matrix<logical>& combined = result->get<matrix<logical>>();
    for (const W& e : vin[1]->get<cell_array>().as_std_vector()) {
        Outs eout{std::make_shared<zo_obj>()};
        if (!sparse)
            frame::fresh_logical(*eout[0], variable.base()->dims());
        Ins cin{vin[0], e};
        try {
            ismissing_core(cin, eout, false, 2, true);
        } catch (const std::exception&) {
            continue; // an element of the wrong kind adds nothing
        }
        vin[0] = cin[0]; // conversions made on the variable serve the next elements
        const zo_obj& marks = *eout[0];
        if (marks.type != tc_logical)
            continue;
        const matrix<logical>& m = marks.get<matrix<logical>>();
        const long n = std::min(combined.numel(), m.numel());
        for (long k = 0; k < n; ++k)
            combined[k] = combined[k] || m[k];
    }
}

// Folds a variable's marks into one column (a row is missing when any of
// its elements is) and stores it as column i of the result.
void ismissing_collect_variable(const zo_obj& r, Outs& out, bool tabular, long i, long height)
{
    W column;
    std::vector<long> marked_rows;
    if (r.type == tc_sparse_logical) {
        const auto& s = r.get<sparse_matrix<logical>>();
        const long rows = s.rows();
        std::vector<char> hit(static_cast<std::size_t>(rows), 0);
        for (long k = 0; k < s.nnz(); ++k)
            if (s.pr()[k])
                hit[static_cast<std::size_t>(s.ir()[k])] = 1;
        for (long row = 0; row < rows; ++row)
            if (hit[static_cast<std::size_t>(row)])
                marked_rows.push_back(row);
        const long n = static_cast<long>(marked_rows.size());
        auto* c = new sparse_matrix<logical>(rows, 1, n);
        column = std::make_shared<zo_obj>(tc_sparse_logical, c);
        std::copy(marked_rows.begin(), marked_rows.end(), c->ir());
        std::fill_n(c->pr(), n, true);
        c->jc()[1] = n;
        c->jce()[0] = n;
    } else {
        // A variable whose test wrote nothing usable counts as all false.
        const bool usable = r.type == tc_logical;
        const long rows = usable ? r.base()->rows() : height;
        const long width = usable && rows > 0 ? r.base()->numel() / rows : 0;
        auto* c = new matrix<logical>(rows, 1);
        column = std::make_shared<zo_obj>(tc_logical, c);
        if (usable) {
            const matrix<logical>& m = r.get<matrix<logical>>();
            for (long row = 0; row < rows; ++row)
                for (long k = 0; k < width && !(*c)[row]; ++k)
                    (*c)[row] = m[row + k * rows];
        }
        for (long row = 0; row < rows; ++row)
            if ((*c)[row])
                marked_rows.push_back(row);
    }
    zo_obj& result = *out[0];
    result.copy_on_write(false);
    if (tabular) {
        result.get<tabular_base>().set_column(i, column);
        return;
    }
    matrix<logical>& m = result.get<matrix<logical>>();
    const long rows = m.rows();
    for (long row : marked_rows)
        if (row < rows && i < m.cols())
            m[row + i * rows] = true;
}

} // namespace
} // namespace zenvol
