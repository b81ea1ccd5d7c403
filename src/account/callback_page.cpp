/*
 * Supplies the one HTML page served at the loopback callback address. Its script takes the address
 * fragment, copies each key and value into one flat JSON object and posts it to /auth/token on the
 * same origin. The message it then shows depends only on whether the request completed, since
 * fetch rejects only on a network failure and not on an error status.
 */
#include "account/callback_page.h"

namespace quelvane {

const std::string& callback_page_html() {
    // A function-local static, so the returned reference stays valid for the whole program and
    // callers may keep it.
    static const std::string page = R"html(<!DOCTYPE html>
<html lang="tr">
<head>
<meta charset="utf-8">
<title>Quelvane Google Giris</title>
<style>
  body {
    font-family: "Segoe UI", sans-serif;
    background: #0b1422;
    color: #eaf4ff;
    margin: 0;
    min-height: 100vh;
    display: flex;
    align-items: center;
    justify-content: center;
  }
  .card {
    max-width: 460px;
    padding: 28px;
    border-radius: 18px;
    background: #122136;
    border: 1px solid #203651;
    box-shadow: 0 20px 40px rgba(0, 0, 0, 0.25);
  }
  h1 {
    font-size: 24px;
    margin: 0 0 12px 0;
  }
  p {
    margin: 0;
    color: #afc2d8;
    line-height: 1.55;
  }
</style>
</head>
<body>
<div class="card">
  <h1>Giriş tamamlanıyor</h1>
  <p id="msg">Lütfen pencereyi kapatmayın. Google oturumu uygulamaya aktarılıyor.</p>
</div>
<script>
  (function () {
    var fragment = window.location.hash.replace(/^#/, "");
    var pairs = new URLSearchParams(fragment);
    var payload = {};
    pairs.forEach(function (value, key) { payload[key] = value; });
    var msg = document.getElementById("msg");
    fetch("/auth/token", {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify(payload)
    }).then(function () {
      msg.textContent = "Giriş tamamlandı. Bu pencereyi kapatabilirsiniz.";
    }).catch(function () {
      msg.textContent = "Token alınamadı. Uygulamaya geri dönüp tekrar deneyin.";
    });
  })();
</script>
</body>
</html>
)html";
    return page;
}

}  // namespace quelvane
