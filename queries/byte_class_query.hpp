#pragma once
// The common flow of isletter and isspace: one test per byte of a char array
// or string scalar; other classes answer all false.
#include "frame/byte_classes.hpp"
#include "frame/frame.hpp"
#include "frame/classes.hpp"

namespace zenvol::queries {

// An all-false logical array with the dimensions of a's payload.
inline void logical_false_like(const zo_obj& a, zo_obj& result)
{
    result = zo_obj(tc_logical, new matrix<logical>(a.base()->dims()));
}

template <class Test> void classify_bytes(Ins& in, Outs& out, Test&& test)
{
    frame::check_counts(in, out, 1, 1, 0, 1);
    const zo_obj& a = *in[0];
    const int t = a.type;
    if (t == tc_char) {
        const matrix<char>& text = a.get<matrix<char>>();
        auto* r = new matrix<logical>(text.dims());
        frame::write_result(out, 0, zo_obj(tc_logical, r));
        for (long k = 0; k < text.numel(); ++k)
            (*r)[k] = test(static_cast<unsigned char>(text[k]));
        return;
    }
    if (t == tc_string) {
        if (!a.base()->is_scalar())
            frame::user_error("输入为字符串数组时，必须为字符串标量。");
        const std::string& s = a.get<matrix<std::string>>()[0];
        auto* r = new matrix<logical>(1, static_cast<long>(s.size()));
        frame::write_result(out, 0, zo_obj(tc_logical, r));
        for (std::size_t k = 0; k < s.size(); ++k)
            (*r)[static_cast<long>(k)] = test(static_cast<unsigned char>(s[k]));
        return;
    }
    if (frame::is_numeric_class(t) || t == tc_logical || t == tc_struct || t == tc_cell) {
        logical_false_like(a, *out[0]);
        return;
    }
    // Sparse arrays answer like the other non-text classes with a shape.
    if (is_sparse_code(t)) {
        logical_false_like(a, *out[0]);
        return;
    }
    frame::write_result(out, 0, zo_obj(false));
}

} // namespace zenvol::queries
