#pragma once
/// Plain records with public fields, written as one JSON object with the keys in
/// declaration order and no line breaks. Floats are written in their shortest form that
/// reads back to the same 32-bit value. Reading ignores unknown keys and leaves missing
/// keys at their defaults; a value of the wrong type, or a number the field cannot hold
/// (an int beyond its range, a float beyond the float range), makes the whole read fail.
/// Reading takes time linear in the text: unknown keys are dropped as they are parsed.
///
///     struct Save { int item = -1; float posX = 0; std::string tag; };
///     KESTREL_JSON_RECORD(Save, item, posX, tag)
///
///     std::string text = ToJson(save);
///     Save s; bool ok = FromJson(text, s);
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace kestrel {

using ordered_json = nlohmann::ordered_json;

template <class R, class M>
struct JsonField {
    const char* key;
    M R::*member;
};

template <class T, class = void>
struct IsJsonRecord : std::false_type {};

/// Declares the fields of a record type; put it at namespace scope after the struct.
#define KESTREL_JSON_RECORD(Type, ...)                             \
    inline auto KestrelJsonFields(const Type*) {                   \
        using R_ = Type;                                           \
        return std::make_tuple(KESTREL_JSON_FIELDS_(__VA_ARGS__)); \
    }
#define KESTREL_JSON_F_(m)                      \
    ::kestrel::JsonField<R_, decltype(R_::m)> { \
#m, &R_::m                              \
    }
#define KESTREL_JSON_FIELDS_(...) KESTREL_JSON_MAP_(KESTREL_JSON_F_, __VA_ARGS__)
// A small FOR_EACH for up to 24 fields.
#define KESTREL_JSON_MAP_(f, ...)                                                                 \
    KESTREL_JSON_GET_(                                                                            \
        __VA_ARGS__, KESTREL_JSON_24_, KESTREL_JSON_23_, KESTREL_JSON_22_, KESTREL_JSON_21_,      \
        KESTREL_JSON_20_, KESTREL_JSON_19_, KESTREL_JSON_18_, KESTREL_JSON_17_, KESTREL_JSON_16_, \
        KESTREL_JSON_15_, KESTREL_JSON_14_, KESTREL_JSON_13_, KESTREL_JSON_12_, KESTREL_JSON_11_, \
        KESTREL_JSON_10_, KESTREL_JSON_9_, KESTREL_JSON_8_, KESTREL_JSON_7_, KESTREL_JSON_6_,     \
        KESTREL_JSON_5_, KESTREL_JSON_4_, KESTREL_JSON_3_, KESTREL_JSON_2_, KESTREL_JSON_1_)      \
    (f, __VA_ARGS__)
#define KESTREL_JSON_GET_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, \
                          _17, _18, _19, _20, _21, _22, _23, _24, N, ...)                        \
    N
#define KESTREL_JSON_1_(f, a) f(a)
#define KESTREL_JSON_2_(f, a, ...) f(a), KESTREL_JSON_1_(f, __VA_ARGS__)
#define KESTREL_JSON_3_(f, a, ...) f(a), KESTREL_JSON_2_(f, __VA_ARGS__)
#define KESTREL_JSON_4_(f, a, ...) f(a), KESTREL_JSON_3_(f, __VA_ARGS__)
#define KESTREL_JSON_5_(f, a, ...) f(a), KESTREL_JSON_4_(f, __VA_ARGS__)
#define KESTREL_JSON_6_(f, a, ...) f(a), KESTREL_JSON_5_(f, __VA_ARGS__)
#define KESTREL_JSON_7_(f, a, ...) f(a), KESTREL_JSON_6_(f, __VA_ARGS__)
#define KESTREL_JSON_8_(f, a, ...) f(a), KESTREL_JSON_7_(f, __VA_ARGS__)
#define KESTREL_JSON_9_(f, a, ...) f(a), KESTREL_JSON_8_(f, __VA_ARGS__)
#define KESTREL_JSON_10_(f, a, ...) f(a), KESTREL_JSON_9_(f, __VA_ARGS__)
#define KESTREL_JSON_11_(f, a, ...) f(a), KESTREL_JSON_10_(f, __VA_ARGS__)
#define KESTREL_JSON_12_(f, a, ...) f(a), KESTREL_JSON_11_(f, __VA_ARGS__)
#define KESTREL_JSON_13_(f, a, ...) f(a), KESTREL_JSON_12_(f, __VA_ARGS__)
#define KESTREL_JSON_14_(f, a, ...) f(a), KESTREL_JSON_13_(f, __VA_ARGS__)
#define KESTREL_JSON_15_(f, a, ...) f(a), KESTREL_JSON_14_(f, __VA_ARGS__)
#define KESTREL_JSON_16_(f, a, ...) f(a), KESTREL_JSON_15_(f, __VA_ARGS__)
#define KESTREL_JSON_17_(f, a, ...) f(a), KESTREL_JSON_16_(f, __VA_ARGS__)
#define KESTREL_JSON_18_(f, a, ...) f(a), KESTREL_JSON_17_(f, __VA_ARGS__)
#define KESTREL_JSON_19_(f, a, ...) f(a), KESTREL_JSON_18_(f, __VA_ARGS__)
#define KESTREL_JSON_20_(f, a, ...) f(a), KESTREL_JSON_19_(f, __VA_ARGS__)
#define KESTREL_JSON_21_(f, a, ...) f(a), KESTREL_JSON_20_(f, __VA_ARGS__)
#define KESTREL_JSON_22_(f, a, ...) f(a), KESTREL_JSON_21_(f, __VA_ARGS__)
#define KESTREL_JSON_23_(f, a, ...) f(a), KESTREL_JSON_22_(f, __VA_ARGS__)
#define KESTREL_JSON_24_(f, a, ...) f(a), KESTREL_JSON_23_(f, __VA_ARGS__)

namespace detail {
/// The float as the double of its shortest decimal form, so the dump reads "0.1".
double ShortestFloat(float f);

template <class T>
concept JsonRecordType = requires(const T* p) {
    KestrelJsonFields(p);
};

template <class T>
void PutValue(ordered_json& j, const T& v);
template <class J, class T>
bool GetValue(const J& j, T& v);

/// The double nearest to the decimal number in [begin, end) (JSON number syntax).
bool ParsePlainDouble(const char* begin, const char* end, double& out);

template <class R>
ordered_json RecordToJson(const R& r) {
    ordered_json j = ordered_json::object();
    std::apply([&](auto... f) { ((PutValue(j[f.key], r.*(f.member))), ...); },
               KestrelJsonFields(static_cast<const R*>(nullptr)));
    return j;
}

template <class J, class R>
bool RecordFromJson(const J& j, R& r) {
    if (!j.is_object()) return false;
    bool ok = true;
    std::apply(
        [&](auto... f) {
            ((ok = ok && (!j.contains(f.key) || GetValue(j.at(f.key), r.*(f.member)))), ...);
        },
        KestrelJsonFields(static_cast<const R*>(nullptr)));
    return ok;
}

template <class T>
void PutValue(ordered_json& j, const T& v) {
    if constexpr (JsonRecordType<T>) {
        j = RecordToJson(v);
    } else if constexpr (std::is_same_v<T, float>) {
        j = ShortestFloat(v);
    } else {
        j = v;
    }
}

template <class J, class T>
bool GetValue(const J& j, T& v) {
    if constexpr (JsonRecordType<T>) {
        return RecordFromJson(j, v);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return false;
        v = j.template get<bool>();
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        // Only what the field can hold: 2147483648 for an int is not a wrapped-round value.
        using L = std::numeric_limits<T>;
        if (j.is_number_unsigned()) {
            const std::uint64_t u = j.template get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(L::max())) return false;
            v = static_cast<T>(u);
            return true;
        }
        if (!j.is_number_integer()) return false;
        const std::int64_t i = j.template get<std::int64_t>();
        if constexpr (std::is_signed_v<T>) {
            if (i < static_cast<std::int64_t>(L::min()) || i > static_cast<std::int64_t>(L::max()))
                return false;
        } else {
            if (i < 0 || static_cast<std::uint64_t>(i) > static_cast<std::uint64_t>(L::max()))
                return false;
        }
        v = static_cast<T>(i);
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) return false;
        // 1e39 is a JSON number but no float: it would read as infinity.
        const double d = j.template get<double>();
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
            return false;
        v = static_cast<T>(d);
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return false;
        v = j.template get<std::string>();
        return true;
    } else {
        try {
            v = j.template get<T>();
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
}
}  // namespace detail

namespace detail {
/// A value of the plain forms the game itself writes: a number, a string of printable ASCII
/// without escapes, true, false or null.
struct PlainJsonValue {
    enum Kind { Unsigned, Negative, Float, String, True, False, Null } kind = Null;
    std::uint64_t magnitude = 0;  // of an integer (at most 18 digits)
    const char* begin = nullptr;  // the text of a number or a string (without its quotes)
    const char* end = nullptr;
};

/// Reads one flat JSON object of plain values, calling `onValue(key, value)` for each member
/// in order; false when the text holds anything else (escapes, non-ASCII text, nesting,
/// longer integers, comments, a byte order mark, or anything that is not JSON), so that the
/// full parser decides about it.
bool ScanPlainJsonObject(const char* p, const char* end,
                         bool (*onValue)(void* ctx, std::string_view key, const PlainJsonValue&),
                         void* ctx);

template <class T>
constexpr bool kPlainJsonField = std::is_same_v<T, bool> || std::is_integral_v<T> ||
                                 std::is_floating_point_v<T> || std::is_same_v<T, std::string>;

template <class R>
constexpr bool PlainJsonRecord() {
    using Fields = decltype(KestrelJsonFields(static_cast<const R*>(nullptr)));
    return []<std::size_t... I>(std::index_sequence<I...>) {
        return (kPlainJsonField<std::remove_cvref_t<
                    decltype(std::declval<R&>().*(std::tuple_element_t<I, Fields>::member))>> &&
                ...);
    }
    (std::make_index_sequence<std::tuple_size_v<Fields>>{});
}

/// Stores a plain value into a field as GetValue would from the parsed value; false when
/// GetValue would not accept it (the full parser then gives the answer).
template <class T>
bool SetPlainValue(const PlainJsonValue& v, T& out) {
    using K = PlainJsonValue::Kind;
    if constexpr (std::is_same_v<T, bool>) {
        if (v.kind != K::True && v.kind != K::False) return false;
        out = v.kind == K::True;
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        using L = std::numeric_limits<T>;
        if (v.kind == K::Unsigned) {
            if (v.magnitude > static_cast<std::uint64_t>(L::max())) return false;
            out = static_cast<T>(v.magnitude);
            return true;
        }
        if (v.kind != K::Negative) return false;
        // "-0" is the integer 0.
        const std::int64_t i = -static_cast<std::int64_t>(v.magnitude);
        if constexpr (std::is_signed_v<T>) {
            if (i < static_cast<std::int64_t>(L::min())) return false;
        } else {
            if (i < 0) return false;
        }
        out = static_cast<T>(i);
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        double d;
        if (v.kind == K::Unsigned)
            d = static_cast<double>(v.magnitude);
        else if (v.kind == K::Negative)
            d = static_cast<double>(-static_cast<std::int64_t>(v.magnitude));
        else if (v.kind != K::Float || !ParsePlainDouble(v.begin, v.end, d))
            return false;
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
            return false;
        out = static_cast<T>(d);
        return true;
    } else {
        if (v.kind != K::String) return false;
        out.assign(v.begin, v.end);
        return true;
    }
}

template <class R, std::size_t I>
bool SetPlainField(R& r, const PlainJsonValue& v) {
    const auto f = std::get<I>(KestrelJsonFields(static_cast<const R*>(nullptr)));
    return SetPlainValue(v, r.*(f.member));
}

/// Reads a record of plain fields from text of the plain forms in one pass, without a
/// parsed tree; false when the full parser has to decide (the record may then be partly
/// filled). A repeated key takes its last value, as in the full parser.
template <class R>
bool PlainRecordFromJson(const std::string& text, R& r) {
    using Fields = decltype(KestrelJsonFields(static_cast<const R*>(nullptr)));
    constexpr std::size_t N = std::tuple_size_v<Fields>;
    struct Table {
        std::string_view keys[N];
        bool (*set[N])(R&, const PlainJsonValue&);
    };
    static const Table table = []<std::size_t... I>(std::index_sequence<I...>) {
        const Fields fields = KestrelJsonFields(static_cast<const R*>(nullptr));
        return Table{{std::string_view(std::get<I>(fields).key)...}, {&SetPlainField<R, I>...}};
    }
    (std::make_index_sequence<N>{});
    struct State {
        R* r;
        std::size_t next = 0;  // keys mostly come in declaration order
    } state{&r};
    const auto onValue = [](void* ctx, std::string_view key, const PlainJsonValue& v) {
        State& s = *static_cast<State*>(ctx);
        std::size_t i = s.next < N && table.keys[s.next] == key ? s.next : N;
        for (std::size_t k = 0; i == N && k < N; ++k)
            if (table.keys[k] == key) i = k;
        if (i == N) return true;  // not a field of the record
        s.next = i + 1;
        return table.set[i](*s.r, v);
    };
    return ScanPlainJsonObject(text.data(), text.data() + text.size(), onValue, &state);
}
}  // namespace detail

/// One line of JSON, keys in declaration order.
template <class R>
std::string ToJson(const R& r) {
    return detail::RecordToJson(r).dump();
}

/// False when the text is not JSON, not an object, or a known key has the wrong type;
/// `r` may then be partly filled, so read into a scratch record.
template <class R>
bool FromJson(const std::string& text, R& r) {
    // Texts the game wrote itself are read in one pass; anything else goes to the full parser.
    if constexpr (detail::PlainJsonRecord<R>()) {
        if (detail::PlainRecordFromJson(text, r)) return true;
    }
    // Key order does not matter when reading, so a tree map holds the values; and keys the
    // record does not have are dropped as they are met, so thousands of them cost no more
    // than skipping their text.
    using json = nlohmann::json;
    const auto known = [](const std::string& key) {
        bool found = false;
        std::apply([&](auto... f) { ((found = found || key == f.key), ...); },
                   KestrelJsonFields(static_cast<const R*>(nullptr)));
        return found;
    };
    const json::parser_callback_t keep = [&](int depth, json::parse_event_t event, json& parsed) {
        return event != json::parse_event_t::key || depth != 1 ||
               known(parsed.template get<std::string>());
    };
    json j = json::parse(text, keep, false);
    if (j.is_discarded()) return false;
    return detail::RecordFromJson(j, r);
}

}  // namespace kestrel
