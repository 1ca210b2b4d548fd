/*
 * Creates registered instances on first request and destroys them in reverse order of creation.
 * resolve finds the entry, runs its creation routine once and records the type in m_creationOrder;
 * reset walks that list backwards.
 */
#include "core/di/ServiceLocator.h"

#include <cxxabi.h>

ServiceLocator::~ServiceLocator() { reset(); }

ServiceLocator& ServiceLocator::instance() {
    static ServiceLocator locator;
    return locator;
}

void ServiceLocator::reset() {
    // Later instances may hold references to earlier ones, so they go first.
    for (auto it = m_creationOrder.rbegin(); it != m_creationOrder.rend(); ++it) {
        auto entry = m_entries.find(*it);
        if (entry != m_entries.end())
            entry->second.instance.reset();
    }
    m_creationOrder.clear();
    m_entries.clear();
}

std::string ServiceLocator::typeName(std::type_index type) {
    int status = 0;
    // The demangled text is allocated with malloc, hence the free below; if demangling fails, the
    // raw type name is used.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    return name;
}

void* ServiceLocator::resolve(std::type_index type) {
    auto it = m_entries.find(type);
    if (it == m_entries.end())
        throw ServiceLocatorError("Type " + typeName(type) + " is not registered in the service locator.");
    if (it->second.instance)
        return it->second.instance.get();
    // A set flag means this type's routine is still running further up the call stack, so going on
    // would recurse without end.
    if (it->second.creating)
        throw ServiceLocatorError("Type " + typeName(type) + " depends on itself through its creation routine.");

    it->second.creating = true;
    std::shared_ptr<void> created;
    try {
        // Creation may register or resolve other types, so the entry is looked up again afterwards.
        created = it->second.create();
    } catch (...) {
        // Clears the flag so that a later resolve can try again instead of reporting a
        // self-dependency.
        m_entries.at(type).creating = false;
        throw;
    }
    Entry& entry = m_entries.at(type);
    entry.creating = false;
    entry.instance = std::move(created);
    // Recorded only after creation has finished: if A's routine resolves B, the order is B, A, and
    // reset destroys A before B.
    m_creationOrder.push_back(type);
    return entry.instance.get();
}
