// Collects the events this page receives, for the suite to read.
window.received = [];
for (const name of ['greeting', 'only-second', 'page-note']) {
  window.__NIMBRA_INTERNALS__.listen(name, (event) => window.received.push([event.event, event.payload]));
}
