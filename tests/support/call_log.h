// The recording behind every fake: each call with its arguments, in the order it was made, and
// the answers a test configured for the fake's queries.
//
//   struct FakeClock : FrameClockInterface {
//       CallLog log;
//       CallAnswers answers;
//       int clkGetFrameMilliseconds() override {
//           log.Record("clkGetFrameMilliseconds");
//           return answers.Next<int>("clkGetFrameMilliseconds", 0);
//       }
//   };
//   clock.answers.Set("clkGetFrameMilliseconds", 20);          // every call answers 20
//   clock.answers.Queue("clkGetFrameMilliseconds", {10, 30});  // the next two calls, then 20
//   EXPECT_EQ(clock.log.Count("clkGetFrameMilliseconds"), 3);
//   EXPECT_EQ(clock.log.Last("gfxSetViewport").Int(2), 640);
#pragma once
#include <cstdint>
#include <cstdio>
#include <deque>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// A fixed-size array argument (a position, a colour, a matrix) recorded by value:
// log.Record("SetPosition", CallArray(position, 3)).
template <class T> struct CallArrayRef {
    const T* data;
    size_t count;
};
template <class T> CallArrayRef<T> CallArray(const T* data, size_t count) { return {data, count}; }

// One recorded argument: kept as the value it was, with a text form for messages and for
// comparing whole calls at once.
struct CallArgument {
    enum Kind { INTEGER, REAL, POINTER, TEXT, ARRAY };
    Kind kind = INTEGER;
    int64_t integer = 0;
    double real = 0.0;
    const void* pointer = nullptr;
    std::string text;
    std::vector<double> values;  // ARRAY: the elements at the time of the call

    std::string Describe() const {
        char buffer[64];
        switch (kind) {
        case INTEGER: std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(integer)); return buffer;
        // Nine significant digits give back every float exactly.
        case REAL: std::snprintf(buffer, sizeof buffer, "%.9g", real); return buffer;
        case POINTER:
            if (!pointer) return "null";
            std::snprintf(buffer, sizeof buffer, "%p", pointer);
            return buffer;
        case TEXT: return "\"" + text + "\"";
        case ARRAY: {
            std::string out = "[";
            for (size_t i = 0; i < values.size(); ++i) {
                std::snprintf(buffer, sizeof buffer, "%s%.9g", i ? ", " : "", values[i]);
                out += buffer;
            }
            return out + "]";
        }
        }
        return "?";
    }
};

// The next number of the program-wide call order (one counter for every log).
inline uint64_t NextCallSequence() {
    static uint64_t s_sequence = 0;
    return ++s_sequence;
}

struct RecordedCall {
    std::string name;
    std::vector<CallArgument> arguments;
    // Program-wide order of the call, so a test can interleave the logs of several fakes.
    uint64_t sequence = 0;

    int64_t Int(size_t index) const { return index < arguments.size() ? arguments[index].integer : 0; }
    double Real(size_t index) const { return index < arguments.size() ? arguments[index].real : 0.0; }
    float Float(size_t index) const { return static_cast<float>(Real(index)); }
    const void* Pointer(size_t index) const { return index < arguments.size() ? arguments[index].pointer : nullptr; }
    template <class T> T* PointerAs(size_t index) const {
        return static_cast<T*>(const_cast<void*>(Pointer(index)));
    }
    // An array argument's elements (empty when it was null or not an array).
    std::vector<double> Values(size_t index) const {
        return index < arguments.size() ? arguments[index].values : std::vector<double>();
    }
    // A text argument's characters (recorded at the time of the call; the caller's buffer may
    // be gone since).
    std::string Text(size_t index) const { return index < arguments.size() ? arguments[index].text : std::string(); }
    // "name(1, 2.5, \"text\", null)".
    std::string Describe() const {
        std::string out = name + "(";
        for (size_t i = 0; i < arguments.size(); ++i) {
            if (i) out += ", ";
            out += arguments[i].Describe();
        }
        return out + ")";
    }
};

class CallLog {
public:
    // Records one call. A const char* is recorded as text (null as a null pointer); any other
    // pointer, a writable char* included (usually an out buffer not filled yet), as the address.
    // Records and buffers are recorded by pointer: copy what a test must read later yourself.
    template <class... Arguments> void Record(const char* name, const Arguments&... arguments) {
        if (!m_recording) return;
        RecordedCall call;
        call.name = name;
        call.sequence = NextCallSequence();
        (call.arguments.push_back(_Capture(arguments)), ...);
        m_calls.push_back(std::move(call));
    }

    const std::vector<RecordedCall>& Calls() const { return m_calls; }
    size_t Size() const { return m_calls.size(); }
    void Clear() { m_calls.clear(); }
    // A benchmark that drives the fakes for their answers only leaves their calls unrecorded: the
    // recording would be most of what it measures.
    void SetRecording(bool on) { m_recording = on; }
    bool Recording() const { return m_recording; }

    // Names of every call in order.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const RecordedCall& call : m_calls) names.push_back(call.name);
        return names;
    }
    // Every call described in order (see RecordedCall::Describe).
    std::vector<std::string> Described() const {
        std::vector<std::string> lines;
        for (const RecordedCall& call : m_calls) lines.push_back(call.Describe());
        return lines;
    }
    int Count(const std::string& name) const {
        int count = 0;
        for (const RecordedCall& call : m_calls) count += call.name == name;
        return count;
    }
    bool Has(const std::string& name) const { return Count(name) > 0; }
    // The calls of one operation, in order.
    std::vector<RecordedCall> Of(const std::string& name) const {
        std::vector<RecordedCall> calls;
        for (const RecordedCall& call : m_calls)
            if (call.name == name) calls.push_back(call);
        return calls;
    }
    // The most recent call of name; an empty record (no arguments) when there was none.
    RecordedCall Last(const std::string& name) const {
        for (auto it = m_calls.rbegin(); it != m_calls.rend(); ++it)
            if (it->name == name) return *it;
        return RecordedCall{};
    }
    // Position of the first call of name at or after start, or -1.
    int IndexOf(const std::string& name, int start = 0) const {
        for (size_t i = start < 0 ? 0 : static_cast<size_t>(start); i < m_calls.size(); ++i)
            if (m_calls[i].name == name) return static_cast<int>(i);
        return -1;
    }

private:
    template <class T> static CallArgument _Capture(const T& value) {
        CallArgument argument;
        using Plain = std::decay_t<T>;
        if constexpr (_IsArrayRef<Plain>::value) {
            argument.pointer = value.data;
            if (value.data) {
                argument.kind = CallArgument::ARRAY;
                for (size_t i = 0; i < value.count; ++i) argument.values.push_back(static_cast<double>(value.data[i]));
            } else {
                argument.kind = CallArgument::POINTER;
            }
        } else if constexpr (std::is_same_v<Plain, const char*>) {
            if (value) {
                argument.kind = CallArgument::TEXT;
                argument.text = value;
            } else {
                argument.kind = CallArgument::POINTER;
            }
            argument.pointer = value;
        } else if constexpr (std::is_same_v<Plain, std::string>) {
            argument.kind = CallArgument::TEXT;
            argument.text = value;
        } else if constexpr (std::is_same_v<Plain, std::nullptr_t>) {
            argument.kind = CallArgument::POINTER;
        } else if constexpr (std::is_pointer_v<Plain>) {
            argument.kind = CallArgument::POINTER;
            argument.pointer = reinterpret_cast<const void*>(value);
        } else if constexpr (std::is_floating_point_v<Plain>) {
            argument.kind = CallArgument::REAL;
            argument.real = value;
            argument.integer = static_cast<int64_t>(value);
        } else if constexpr (std::is_enum_v<Plain>) {
            argument.integer = static_cast<int64_t>(value);
            argument.real = static_cast<double>(argument.integer);
        } else {
            static_assert(std::is_integral_v<Plain>, "record records and buffers by pointer");
            argument.integer = static_cast<int64_t>(value);
            argument.real = static_cast<double>(value);
        }
        return argument;
    }

    template <class T> struct _IsArrayRef : std::false_type {};
    template <class T> struct _IsArrayRef<CallArrayRef<T>> : std::true_type {};

    std::vector<RecordedCall> m_calls;
    bool m_recording = true;
};

// Configured answers by operation name: a standing answer (Set) and a queue of one-off answers
// used first (Queue). Values are kept as double or pointer, which holds every int and float a
// fake returns exactly.
class CallAnswers {
public:
    template <class T> void Set(std::string_view name, T value) {
        m_standing.insert_or_assign(std::string(name), _Store(value));
    }
    template <class T> void Queue(std::string_view name, std::initializer_list<T> values) {
        auto queue = m_queued.find(name);
        if (queue == m_queued.end()) queue = m_queued.emplace(std::string(name), std::deque<Stored>()).first;
        for (const T& value : values) queue->second.push_back(_Store(value));
    }
    void Forget(std::string_view name) {
        if (auto standing = m_standing.find(name); standing != m_standing.end()) m_standing.erase(standing);
        if (auto queued = m_queued.find(name); queued != m_queued.end()) m_queued.erase(queued);
    }
    bool IsSet(std::string_view name) const {
        if (m_standing.empty() && m_queued.empty()) return false;
        auto queued = m_queued.find(name);
        return m_standing.find(name) != m_standing.end() || (queued != m_queued.end() && !queued->second.empty());
    }
    // The next queued answer, else the standing one, else fallback. Asked on every call of every
    // fake, mostly of fakes given no answers: those answer without a look-up.
    template <class T> T Next(std::string_view name, T fallback) {
        if (m_standing.empty() && m_queued.empty()) return fallback;
        auto queued = m_queued.find(name);
        if (queued != m_queued.end() && !queued->second.empty()) {
            Stored value = queued->second.front();
            queued->second.pop_front();
            return _Load<T>(value);
        }
        auto standing = m_standing.find(name);
        return standing == m_standing.end() ? fallback : _Load<T>(standing->second);
    }

private:
    struct Stored {
        double real = 0.0;
        const void* pointer = nullptr;
    };
    template <class T> static Stored _Store(T value) {
        Stored stored;
        if constexpr (std::is_pointer_v<T>) stored.pointer = reinterpret_cast<const void*>(value);
        else if constexpr (std::is_same_v<T, std::nullptr_t>) stored.pointer = nullptr;
        else stored.real = static_cast<double>(value);
        return stored;
    }
    template <class T> static T _Load(const Stored& stored) {
        if constexpr (std::is_pointer_v<T>) return reinterpret_cast<T>(const_cast<void*>(stored.pointer));
        else return static_cast<T>(stored.real);
    }
    std::map<std::string, Stored, std::less<>> m_standing;
    std::map<std::string, std::deque<Stored>, std::less<>> m_queued;
};
