#pragma once
// The host's side of the extension interface: what a host value is to a
// plug-in, how a plug-in call is scoped, the error a plug-in raises, the
// types of carried pointers and the workspace that zqAddVariable fills.
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "zenvol/zenvol.hpp"
#include "zox.h"

struct zqArray {
    zenvol::V value;
};

namespace zox {

// What zqErrMsgTxt throws; the plug-in loader turns it into std::invalid_argument.
class raised_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every zqArray a plug-in makes while a scope is open belongs to that scope
// and is freed when it closes (the values inside live on wherever they were
// copied). Scopes nest; outside any scope, values belong to the process.
class call_scope {
public:
    call_scope();
    ~call_scope();
    call_scope(const call_scope&) = delete;
    call_scope& operator=(const call_scope&) = delete;

    // A handle for an input value, freed with the scope.
    const zqArray* input(zenvol::V v);

private:
    friend zqArray* make_array(zenvol::V v);
    std::vector<std::unique_ptr<zqArray>> arrays_;
    call_scope* outer_;
};

// A new handle owned by the innermost scope.
zqArray* make_array(zenvol::V v);

// Routines of one kind of carried pointer: release gives back the reference a
// value owns; describe is the text the host shows for the value.
struct cstruct_type {
    const char* name;
    void (*release)(void* object);
    std::string (*describe)(void* object);
};

// Registers a kind of carried pointer and returns its fresh type id (never 0).
std::int32_t define_cstruct_type(const cstruct_type& type);
// Withdraws it (the defining library is going away).
void withdraw_cstruct_type(std::int32_t id);

// The carried pointer of a plug-in value under the type id, or null.
void* carried(const zenvol::zo_obj& v, std::int32_t type_id);

// The workspace that zqAddVariable fills (scope 1).
std::map<std::string, zenvol::V>& workspace();

} // namespace zox
