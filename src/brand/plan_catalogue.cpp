/*
 * Looks up plan texts by id and renders the one-line plan summary from a plan id and a limits
 * record, turning loosely typed JSON numbers into clamped whole seconds before formatting them.
 */
#include "brand/plan_catalogue.h"

#include <cmath>
#include <limits>

namespace quelvane::brand {

const PlanMeta& get_plan_meta(const Json& plan_id) {
    if (plan_id.is_string()) {
        for (const auto& entry : PLAN_COPY) {
            if (entry.id == plan_id.get_ref<const std::string&>()) return entry.meta;
        }
    }
    // Fallback for any id not found: the first catalogue entry, the "free" plan.
    return PLAN_COPY.front().meta;
}

std::string format_limit_text(long long seconds) {
    if (seconds <= 0) return "Sinirsiz";
    // Integer division drops partial minutes: 150 seconds gives "2 dk", and 59 gives "0 dk".
    return std::to_string(seconds / 60) + " dk";
}

namespace {

const Json* numeric_field(const Json& record, const char* key) {
    if (!record.is_object()) return nullptr;
    const auto it = record.find(key);
    // Booleans and null fail is_number, so they count as absent.
    if (it == record.end() || !it->is_number()) return nullptr;
    return &*it;
}

long long whole_seconds(const Json& value) {
    if (value.is_number_integer()) {
        return value.is_number_unsigned()
                   ? static_cast<long long>(std::min<uint64_t>(value.get<uint64_t>(),
                                                               std::numeric_limits<long long>::max()))
                   : value.get<long long>();
    }
    const double d = value.get<double>();
    // NaN compares false with d > 0, so it gives 0, as negative infinity does; positive infinity
    // gives the maximum.
    if (!std::isfinite(d)) return d > 0 ? std::numeric_limits<long long>::max() : 0;
    // Out-of-range doubles are clamped first because casting them to long long is undefined; in
    // range, 150.7 floors to 150 and -0.5 to -1.
    if (d >= 9.2e18) return std::numeric_limits<long long>::max();
    if (d <= -9.2e18) return std::numeric_limits<long long>::min();
    return static_cast<long long>(std::floor(d));
}

}  // namespace

std::string plan_summary(const Json& plan_id, const Json& limits) {
    const PlanMeta& meta = get_plan_meta(plan_id);
    const Json* max_secs = numeric_field(limits, "max_secs");
    const Json* max_concurrent = numeric_field(limits, "max_concurrent");
    std::string summary;
    summary.append(meta.title).append(" | ").append(meta.price);
    summary += " | Sure: " + format_limit_text(max_secs ? whole_seconds(*max_secs) : 0);
    summary += " | Es zamanli oturum: " + (max_concurrent ? max_concurrent->dump() : std::string("1"));
    return summary;
}

}  // namespace quelvane::brand
