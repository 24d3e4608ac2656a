#pragma once
// What methods, properties and superclasses share: the class metadata of
// input 0, and the answer as a cell column or, with no output asked, a listing.
#include "zenvol/helpers.hpp"

namespace zenvol::queries {

struct listing_texts {
    const char* empty;  // "... %s ..." when there is nothing to list
    const char* header; // "... %s ...:" before the names
};

// Writes the n-by-1 cell of names into output 0, or prints the listing when
// slot 0 holds the void placeholder. meta names the class in the listing
// (the class name of input 0's type code when null).
void deliver_names(const Ins& in, Outs& out, const std::shared_ptr<object_meta>& meta,
                   const std::vector<std::string>& names, const listing_texts& texts);

// A public member that is not hidden.
template <class M> bool is_visible(const M& member, int access) { return access == 0 && !member.hidden(); }

} // namespace zenvol::queries
