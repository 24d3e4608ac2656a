/*
 * Turns a list of names into either an n-by-1 cell of char rows in output 0 or a printed listing,
 * depending on whether an output was asked for.
 */
#include "queries/class_listing.hpp"
#include "frame/frame.hpp"

namespace zenvol::queries {

void deliver_names(const Ins& in, Outs& out, const std::shared_ptr<object_meta>& meta,
                   const std::vector<std::string>& names, const listing_texts& texts)
{
    if (!frame::no_output_asked(out)) {
        auto* cell = new cell_array(static_cast<long>(names.size()), 1);
        // column owns the cell from here on; the raw pointer is kept just to fill it, which has to
        // end before the value is moved out.
        W column = std::make_shared<zo_obj>(tc_cell, cell);
        for (std::size_t k = 0; k < names.size(); ++k)
            (*cell)[static_cast<long>(k)] = std::make_shared<zo_obj>(names[k].c_str(), tc_char);
        frame::write_result(out, 0, std::move(*column));
        return;
    }
    const std::string class_name = meta ? meta->classname() : std::string(type_str(in[0]->type));
    const bool spaced = global::fmt_fl.spacing == 256;
    if (spaced)
        write_to_cout("\n");
    if (names.empty()) {
        // The text is used as a format string, so a translation must keep its one %s for the class
        // name.
        write_to_cout_flush(sprintf_to_string(frame::tr(texts.empty), class_name.c_str()));
    } else {
        write_to_cout_flush(sprintf_to_string(frame::tr(texts.header), class_name.c_str()));
        if (spaced)
            write_to_cout("\n");
        for (const std::string& name : names)
            write_to_cout_flush(sprintf_to_string("    %s\n", name.c_str()));
    }
    if (spaced)
        write_to_cout("\n");
}

} // namespace zenvol::queries
