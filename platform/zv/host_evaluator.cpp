// The host's evaluator behind the query "evalc_internal", which str2num calls:
// zv's own expressions, in a workspace of their own.
#include "session.hpp"
#include "zenvol/text_evaluator.hpp"

namespace zv {

namespace {

zenvol::zo_obj evaluate_query_text(const char* text)
{
    zenvol::W v = session::evaluate_expression(text);
    return v ? *v : zenvol::zo_obj();
}

const bool evaluator_installed = (zenvol::registry::set_text_evaluator(&evaluate_query_text), true);

} // namespace

} // namespace zv
