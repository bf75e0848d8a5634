#pragma once
// Dictionaries that the engine's JSON reader and writer store as two parallel arrays.
//
// SerializableDictionary<K,V>: the live content is an insertion-ordered dictionary; its serialised form is
// {"_keys": [...], "_values": [...]}. After reading, the dictionary is rebuilt only when both arrays are
// present and of equal length (a key repeated later replaces the earlier value and keeps the earlier
// position); otherwise the content and both arrays stay as they are.
//
// SerializedDictionary<K,V>: a standard dictionary with the lists m_Keys and m_Values for its serialised
// form; a repeated key or a missing value fails the read.
#include <cstddef>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/util/Json.h"

namespace SerializableCollections {

template <class TKey, class TValue>
class SerializableDictionary {
 public:
  using value_type = std::pair<TKey, TValue>;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  SerializableDictionary() = default;
  // A copy of any dictionary whose elements are key/value pairs.
  template <class Dict>
  explicit SerializableDictionary(const Dict& dict) {
    CopyFrom(dict);
  }

  // Item set: adds the key (with a default value) when absent, keeping the position of a present one.
  TValue& operator[](const TKey& key) {
    if (auto it = _index.find(key); it != _index.end()) return _dict[it->second].second;
    _index.emplace(key, _dict.size());
    _dict.emplace_back(key, TValue{});
    return _dict.back().second;
  }
  // Item get: throws std::out_of_range when the key is absent.
  const TValue& at(const TKey& key) const {
    auto it = _index.find(key);
    if (it == _index.end()) throw std::out_of_range("SerializableDictionary: key not found");
    return _dict[it->second].second;
  }
  void Set(const TKey& key, TValue value) { (*this)[key] = std::move(value); }

  std::vector<TKey> Keys() const {
    std::vector<TKey> out;
    out.reserve(_dict.size());
    for (auto& p : _dict) out.push_back(p.first);
    return out;
  }
  std::vector<TValue> Values() const {
    std::vector<TValue> out;
    out.reserve(_dict.size());
    for (auto& p : _dict) out.push_back(p.second);
    return out;
  }
  int Count() const { return static_cast<int>(_dict.size()); }
  bool ContainsKey(const TKey& key) const { return _index.count(key) != 0; }
  // Throws std::invalid_argument when the key is present.
  void Add(const TKey& key, TValue value) {
    if (ContainsKey(key)) throw std::invalid_argument("SerializableDictionary: an item with the same key has already been added");
    (*this)[key] = std::move(value);
  }
  bool Remove(const TKey& key) {
    auto it = _index.find(key);
    if (it == _index.end()) return false;
    const std::size_t pos = it->second;
    _index.erase(it);
    _dict.erase(_dict.begin() + static_cast<std::ptrdiff_t>(pos));
    for (auto& [k, i] : _index)
      if (i > pos) --i;
    return true;
  }
  bool TryGetValue(const TKey& key, TValue& value) const {
    auto it = _index.find(key);
    if (it == _index.end()) return false;
    value = _dict[it->second].second;
    return true;
  }
  void Clear() {
    _dict.clear();
    _index.clear();
  }
  // Whether the key is present with an equal value.
  bool Contains(const value_type& pair) const {
    auto it = _index.find(pair.first);
    return it != _index.end() && _dict[it->second].second == pair.second;
  }
  // Writes the pairs into `array` from `index` on; throws std::out_of_range when they do not fit.
  void CopyTo(std::vector<value_type>& array, int index) const {
    if (index < 0 || static_cast<std::size_t>(index) + _dict.size() > array.size())
      throw std::out_of_range("SerializableDictionary.CopyTo: the array is too small");
    for (std::size_t i = 0; i < _dict.size(); ++i) array[static_cast<std::size_t>(index) + i] = _dict[i];
  }
  bool IsReadOnly() const { return false; }
  bool IsFixedSize() const { return false; }
  bool IsSynchronized() const { return false; }

  const_iterator begin() const { return _dict.begin(); }
  const_iterator end() const { return _dict.end(); }

  // Clear, then set each pair of `dict`.
  template <class Dict>
  void CopyFrom(const Dict& dict) {
    Clear();
    for (const auto& [key, value] : dict) (*this)[key] = value;
  }

  // Serialiser callbacks.
  void OnBeforeSerialize() {
    _keys = Keys();
    _values = Values();
  }
  void OnAfterDeserialize() {
    if (!_keys || !_values || _keys->size() != _values->size()) return;
    Clear();
    for (std::size_t i = 0; i < _keys->size(); ++i) (*this)[(*_keys)[i]] = (*_values)[i];
    _keys.reset();
    _values.reset();
  }

  // Element i of a value array; std::out_of_range outside it.
  static TValue GetValue(const std::vector<TValue>& storage, int i) { return storage.at(static_cast<std::size_t>(i)); }
  static void SetValue(std::vector<TValue>& storage, int i, TValue value) {
    storage.at(static_cast<std::size_t>(i)) = std::move(value);
  }

  // The serialised form, present between reading and the rebuild (and kept when the rebuild is refused).
  const std::optional<std::vector<TKey>>& serializedKeys() const { return _keys; }
  const std::optional<std::vector<TValue>>& serializedValues() const { return _values; }

  friend void to_json(nlohmann::json& j, const SerializableDictionary& d) {
    j = nlohmann::json::object();
    j["_keys"] = d.Keys();
    j["_values"] = d.Values();
  }
  // Tolerant: an absent array stays as it was; an array of the wrong type is skipped with a warning naming
  // its path. Anything but an object is a type error.
  friend void from_json(const nlohmann::json& j, SerializableDictionary& d) {
    engine::RequireJsonObject(j);
    std::vector<TKey> keys;
    if (engine::JsonField(j, "_keys", keys)) d._keys = std::move(keys);
    std::vector<TValue> values;
    if (engine::JsonField(j, "_values", values)) d._values = std::move(values);
    d.OnAfterDeserialize();
  }

 private:
  std::vector<value_type> _dict;           // the live content, in order of first insertion
  std::map<TKey, std::size_t> _index;      // key -> position in _dict
  std::optional<std::vector<TKey>> _keys;  // serialised form
  std::optional<std::vector<TValue>> _values;
};

template <class TKey, class TValue>
class SerializedDictionary : public std::unordered_map<TKey, TValue> {
 public:
  using std::unordered_map<TKey, TValue>::unordered_map;

  void OnBeforeSerialize() {
    m_Keys.clear();
    m_Values.clear();
    for (const auto& [key, value] : *this) {
      m_Keys.push_back(key);
      m_Values.push_back(value);
    }
  }
  // Throws std::invalid_argument for a repeated key and std::out_of_range for a key without a value.
  void OnAfterDeserialize() {
    for (std::size_t i = 0; i < m_Keys.size(); ++i) {
      if (i >= m_Values.size())
        throw std::out_of_range("SerializedDictionary: no value for the key at index " + std::to_string(i));
      if (!this->emplace(m_Keys[i], m_Values[i]).second)
        throw std::invalid_argument("SerializedDictionary: the key at index " + std::to_string(i) + " is repeated");
    }
    m_Keys.clear();
    m_Values.clear();
  }

  friend void to_json(nlohmann::json& j, const SerializedDictionary& d) {
    SerializedDictionary copy = d;
    copy.OnBeforeSerialize();
    j = nlohmann::json::object();
    j["m_Keys"] = copy.m_Keys;
    j["m_Values"] = copy.m_Values;
  }
  friend void from_json(const nlohmann::json& j, SerializedDictionary& d) {
    engine::RequireJsonObject(j);
    engine::JsonField(j, "m_Keys", d.m_Keys);
    engine::JsonField(j, "m_Values", d.m_Values);
    d.OnAfterDeserialize();
  }

  std::vector<TKey> m_Keys;
  std::vector<TValue> m_Values;
};

}  // namespace SerializableCollections
