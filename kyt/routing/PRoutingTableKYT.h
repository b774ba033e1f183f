#pragma once
// The table under the routing-definition caches: values by text key, keys
// of any length, hash look-ups, and a walk in the order the keys were
// added. The table never frees its values; the cache that holds it does.
#include <list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace routing {

template <class V>
class PRoutingTableKYT {
public:
    // False, and nothing changes, when the key is taken.
    bool add(V* value, const std::string& key) {
        if (_entries.count(key) != 0) return false;
        _order.emplace_back(key, value);
        _entries.emplace(key, Entry{value, std::prev(_order.end())});
        return true;
    }
    V* find(const std::string& key) const {
        auto found = _entries.find(key);
        return found == _entries.end() ? nullptr : found->second.value;
    }
    bool remove(const std::string& key) {
        auto found = _entries.find(key);
        if (found == _entries.end()) return false;
        _order.erase(found->second.position);
        _entries.erase(found);
        return true;
    }
    size_t count() const { return _entries.size(); }
    // Keys and values in table order, taken before a walk that changes the table.
    std::vector<std::pair<std::string, V*>> entries() const {
        std::vector<std::pair<std::string, V*>> out;
        out.reserve(_order.size());
        for (const auto& entry : _order) out.emplace_back(entry.first, entry.second);
        return out;
    }
    template <class F>
    void forEach(F&& each) const {
        // The order list holds the values too: a walk hashes no key.
        for (const auto& entry : _order) each(entry.second);
    }
    void clear() {
        _entries.clear();
        _order.clear();
    }

private:
    struct Entry {
        V* value;
        typename std::list<std::pair<std::string, V*>>::iterator position;
    };
    std::list<std::pair<std::string, V*>> _order;
    std::unordered_map<std::string, Entry> _entries;
};

}  // namespace routing
