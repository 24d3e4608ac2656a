#include <cstdint>
#include <cstring>

#include "zenvol/registry.hpp"
#include "zenvol/text_evaluator.hpp"
#include "zenvol/zenvol.hpp"

namespace zenvol {

namespace {

registry::text_evaluator installed_evaluator = nullptr;

// The query blocks: the input holds the text and a zero word, the output
// block's first word the evaluator's result value.
struct eval_input {
    const char* text;
    std::uint64_t zero;
};
struct eval_output {
    zo_obj* value;
    std::uint64_t reserved[3];
};

} // namespace

void registry::set_text_evaluator(text_evaluator evaluate) { installed_evaluator = evaluate; }

bool R5MQueryInplace(const char* name, void* in, void* out)
{
    if (!name || std::strcmp(name, "evalc_internal") != 0 || !out || !installed_evaluator)
        return false;
    const auto* input = static_cast<const eval_input*>(in);
    auto* output = static_cast<eval_output*>(out);
    const char* text = input ? input->text : nullptr;
    output->value = new zo_obj(text ? installed_evaluator(text) : zo_obj());
    return true;
}

bool R5MQuery(const char* name, void* block)
{
    if (!name || std::strcmp(name, "evalc_internal_destroy") != 0)
        return false;
    if (auto* output = static_cast<eval_output*>(block)) {
        delete output->value;
        output->value = nullptr;
    }
    return true;
}

} // namespace zenvol
