#pragma once
// Display texts of the plans and the one-line plan summary. Constants only; any thread.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "common/json_text.h"

namespace quelvane::brand {

struct PlanMeta {
    std::string_view title;
    std::string_view price;
    std::string_view pitch;
    std::string_view sales;
};

struct PlanEntry {
    std::string_view id;
    PlanMeta meta;
};

inline constexpr std::array<PlanEntry, 4> PLAN_COPY{{
    {"free",
     {"Free", "0 TL", "Kisa denemeler ve ilk musteri sunumlari icin uygun.",
      "Demo, kesif ve ilk kurulum gorusmeleri icin kullanin."}},
    {"starter",
     {"Starter", "149 TL/ay", "Freelancer ve kucuk destek ekipleri icin dengeli paket.",
      "Saatlik destek, kurulum ve bakim hizmetlerini paketleyebilirsiniz."}},
    {"pro",
     {"Pro", "349 TL/ay", "Yonetilen hizmetler ve tekrar eden gelir modeli icin uygun.",
      "Aylik destek aboneligi ve premium mudahale hizmetleri icin ideal."}},
    {"enterprise",
     {"Enterprise", "Ozel fiyat", "Cok ekipli kullanim ve kurumsal yayginlastirma icin tasarlandi.",
      "Merkezi yonetim, ekip bazli lisans ve ozel SLA sunabilirsiniz."}},
}};

// The catalogue entry of `plan_id` as it comes in a user info record; an unknown id, null or
// anything but text yields "free".
const PlanMeta& get_plan_meta(const Json& plan_id);

// "Sinirsiz" for 0 or less, else the whole minutes as "{minutes} dk".
std::string format_limit_text(long long seconds);

// "{title} | {price} | Sure: {duration} | Es zamanli oturum: {concurrent}".
// `limits` is the limits record; a missing, null or non-numeric `max_secs` reads as no limit and
// a missing, null or non-numeric `max_concurrent` as 1.
std::string plan_summary(const Json& plan_id, const Json& limits);

}  // namespace quelvane::brand
