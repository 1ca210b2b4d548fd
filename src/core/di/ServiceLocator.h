#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

// Raised for a type registered twice, a type resolved without registration, and a type whose
// creation routine asks for itself.
class ServiceLocatorError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Process-wide map from a type to one lazily created instance. The creation routine runs at the
// first resolve; a routine that throws leaves no instance and runs again at the next resolve.
class ServiceLocator final {
public:
    ServiceLocator() = default;
    ~ServiceLocator();
    ServiceLocator(const ServiceLocator&) = delete;
    ServiceLocator& operator=(const ServiceLocator&) = delete;

    static ServiceLocator& instance();

    template <typename T>
    bool isRegistered() const {
        return m_entries.contains(std::type_index(typeid(T)));
    }

    template <typename T>
    bool hasInstance() const {
        auto it = m_entries.find(std::type_index(typeid(T)));
        return it != m_entries.end() && it->second.instance != nullptr;
    }

    // The factory returns the instance to keep; a derived class may stand for an interface T.
    template <typename T, typename Factory>
    void registerLazySingleton(Factory factory) {
        const std::type_index key(typeid(T));
        if (m_entries.contains(key))
            throw ServiceLocatorError("Type " + typeName(key) + " is already registered.");
        Entry entry;
        entry.create = [factory = std::move(factory)]() -> std::shared_ptr<void> {
            std::unique_ptr<T> object = factory();
            return std::shared_ptr<void>(std::shared_ptr<T>(std::move(object)));
        };
        m_entries.emplace(key, std::move(entry));
    }

    template <typename T>
    T& get() {
        return *static_cast<T*>(resolve(std::type_index(typeid(T))));
    }

    // Drops every registration and destroys the instances, newest first. For shutdown and tests.
    void reset();

    static std::string typeName(std::type_index type);

private:
    struct Entry {
        std::function<std::shared_ptr<void>()> create;
        std::shared_ptr<void> instance;
        bool creating = false;
    };

    void* resolve(std::type_index type);

    std::unordered_map<std::type_index, Entry> m_entries;
    std::vector<std::type_index> m_creationOrder;
};

// Shorthand for resolving from the process-wide locator.
template <typename T>
T& sl() {
    return ServiceLocator::instance().get<T>();
}

// The process-wide instance of T, or nullptr where T is not registered (a test, an optional service).
template <typename T>
T* slIfRegistered() {
    ServiceLocator& locator = ServiceLocator::instance();
    return locator.isRegistered<T>() ? &locator.get<T>() : nullptr;
}
