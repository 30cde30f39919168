// The page that ends the browser's part of a desktop sign-in or account link: it hands the "tolvo:" link to
// the program (the browser asks the system for the link's handler) and shows the link itself, to open with a
// click or to paste into the program's sign-in screen, so that a desktop with no handler for the scheme, or a
// browser that does not ask, strands nobody.

export function escapeHtml(text) {
  return text.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
}

export function handBackPage(link) {
  const shown = escapeHtml(link);
  return `<!doctype html><html lang="es"><meta charset="utf-8"><title>Volver a Corvane</title>
<style>body{font:16px system-ui,sans-serif;background:#1e1f22;color:#eee;max-width:36rem;margin:3rem auto;padding:0 1rem}
a.open{display:inline-block;padding:.6rem 1rem;border-radius:.5rem;background:#5865F2;color:#fff;text-decoration:none}
code{display:block;margin-top:.5rem;padding:.5rem;border-radius:.5rem;background:#2b2d31;word-break:break-all;user-select:all}</style>
<h1>Vuelve a Corvane</h1>
<p>El navegador te pedirá abrir Corvane. Si no lo hace, pulsa el botón, o copia el enlace y pégalo en la pantalla de
inicio de sesión de Corvane.</p>
<p><a class="open" id="hand-back-link" href="${shown}">Abrir Corvane</a></p>
<p>Enlace:<code id="hand-back-text">${shown}</code></p>
<script>location.href = document.getElementById('hand-back-link').href;</script>
</html>`;
}

const entities = {
  '&#38;': '&',
  '&#60;': '<',
  '&#62;': '>',
  '&#34;': '"',
  '&#39;': "'",
};

/** The link a hand-back page carries, as a browser would follow it; null when the page carries none. */
export function handBackLinkOf(html) {
  const href = /id="hand-back-link" href="([^"]*)"/.exec(html)?.[1];
  return href === undefined ? null : href.replace(/&#\d+;/g, (entity) => entities[entity] ?? entity);
}
