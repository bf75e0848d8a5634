#pragma once
// Small generic array and list helpers. Arrays and lists are std::vector; "none" is a value-initialised T
// (nullptr for pointers).
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "framework/startup/SerializableDictionary.h"

class ArrayHelper {
 public:
  template <class T, class TResult>
  using SelectHandler = std::function<TResult(T)>;
  template <class T>
  using FindHandler = std::function<bool(T)>;
  // The dictionary these helpers fill and read: its keys and values come in insertion order.
  template <class K, class V>
  using Dictionary = SerializableCollections::SerializableDictionary<K, V>;

  // Appends every element of arr to list; returns list.
  template <class T>
  static std::vector<T>& ArrayToList(std::vector<T>& list, const std::vector<T>& arr) {
    list.insert(list.end(), arr.begin(), arr.end());
    return list;
  }

  // Adds every component (a text, as a rule) under its object's name. A repeated name is refused with an
  // error line; the first one stays. Returns dic.
  template <class C>
  static Dictionary<std::string, engine::Handle<C>>& ArrayToDictionary(Dictionary<std::string, engine::Handle<C>>& dic,
                                                                      const std::vector<C*>& arr) {
    for (C* c : arr) {
      if (!c) {
        engine::Debug::LogError("ArrayHelper.ArrayToDictionary: a null element is skipped");
        continue;
      }
      if (!dic.ContainsKey(c->name())) dic.Set(c->name(), engine::Handle<C>(c));
      else
        engine::Debug::LogError(
            fmt::format("ArrayHelper.ArrayToDictionary: an element with the name '{}' was already added", c->name()));
    }
    return dic;
  }

  template <class T>
  static std::vector<T> ListToArray(const T& t, const std::vector<T>& list) {
    (void)t;
    return list;
  }

  // The first element whose object name equals `name`, or none.
  template <class K, class T>
  static T* GetListObject(const K& k, const std::vector<T*>& list, std::string_view name) {
    (void)k;
    for (T* e : list)
      if (e && !e->destroyed() && e->name() == name) return e;
    return nullptr;
  }

  // In the dictionary's own order (insertion order for a Dictionary).
  template <class K, class V>
  static std::vector<K> GetKeys(const Dictionary<K, V>& dic) {
    return dic.Keys();
  }
  template <class K, class V>
  static std::vector<V> GetValues(const Dictionary<K, V>& dic) {
    return dic.Values();
  }

  // Handlers are any callables (SelectHandler / FindHandler or lambdas).
  template <class T, class F, class TResult = std::decay_t<std::invoke_result_t<F&, const T&>>>
  static std::vector<TResult> Select(const std::vector<T>& arr, F handler) {
    std::vector<TResult> out;
    out.reserve(arr.size());
    for (const T& e : arr) out.push_back(handler(e));
    return out;
  }

  template <class T, class F>
  static T Find(const std::vector<T>& arr, F handler) {
    for (const T& e : arr)
      if (handler(e)) return e;
    return T{};
  }

  template <class T, class F>
  static std::vector<T> FindAll(const std::vector<T>& arr, F handler) {
    std::vector<T> out;
    for (const T& e : arr)
      if (handler(e)) out.push_back(e);
    return out;
  }

  // The element with the greatest / least key, the first one on ties; none (with an error line) for an
  // empty array.
  template <class T, class F, class TKey = std::decay_t<std::invoke_result_t<F&, const T&>>>
  static T Max(const std::vector<T>& arr, F handler) {
    return Extreme<T, TKey>(arr, handler, "Max", [](const TKey& a, const TKey& b) { return a > b; });
  }
  template <class T, class F, class TKey = std::decay_t<std::invoke_result_t<F&, const T&>>>
  static T Min(const std::vector<T>& arr, F handler) {
    return Extreme<T, TKey>(arr, handler, "Min", [](const TKey& a, const TKey& b) { return a < b; });
  }

  // Sorts in place by key: for each position i and each later j, the two are exchanged when the key at i is
  // greater (ascending) / less (descending) than the key at j. Not stable.
  template <class T, class F, class TKey = std::decay_t<std::invoke_result_t<F&, const T&>>>
  static void OrderBy(std::vector<T>& arr, F handler) {
    Exchange(arr, handler, [](const TKey& a, const TKey& b) { return a > b; });
  }
  template <class T, class F, class TKey = std::decay_t<std::invoke_result_t<F&, const T&>>>
  static void OrderByDescending(std::vector<T>& arr, F handler) {
    Exchange(arr, handler, [](const TKey& a, const TKey& b) { return a < b; });
  }

 private:
  template <class T, class TKey, class F, class Better>
  static T Extreme(const std::vector<T>& arr, F& handler, const char* what, Better better) {
    if (arr.empty()) {
      engine::Debug::LogError(fmt::format("ArrayHelper.{}: the array is empty", what));
      return T{};
    }
    std::size_t best = 0;
    TKey bestKey = handler(arr[0]);
    for (std::size_t i = 1; i < arr.size(); ++i) {
      TKey k = handler(arr[i]);
      if (better(k, bestKey)) {
        best = i;
        bestKey = k;
      }
    }
    return arr[best];
  }
  template <class T, class F, class Swap>
  static void Exchange(std::vector<T>& arr, F& handler, Swap swapWhen) {
    for (std::size_t i = 0; i < arr.size(); ++i)
      for (std::size_t j = i + 1; j < arr.size(); ++j)
        if (swapWhen(handler(arr[i]), handler(arr[j]))) std::swap(arr[i], arr[j]);
  }
};
