// The page side of the shell, injected into every page at document creation,
// before the page's own scripts. The host wraps it in a function that
// receives `config` ({label, ipc: {origin}, pageConfig}) and
// `QWebChannel` (Qt's channel client), so nothing but the internals object
// becomes visible to the page.
'use strict';

if (!window.__NIMBRA_INTERNALS__) {
  const pendingCalls = new Map();
  const listeners = new Map();
  // Answers to calls of the page that was here before a reload can still
  // arrive; ids that start anywhere in a wide range keep them from settling
  // a call of this page.
  let nextCallId = 1 + Math.floor(Math.random() * 2 ** 40);
  let nextListenerId = 1;
  let bridge = null;
  const queuedCalls = [];

  const fetchBytes = (url, method = 'GET', headers = {}, body = null) =>
    new Promise((resolve, reject) => {
      const xhr = new XMLHttpRequest();
      xhr.open(method, url, true);
      xhr.responseType = 'arraybuffer';
      for (const [name, value] of Object.entries(headers)) xhr.setRequestHeader(name, value);
      xhr.onload = () => resolve(xhr);
      xhr.onerror = () => reject(new TypeError('Failed to fetch ' + url));
      xhr.onabort = () => reject(new DOMException('The request was aborted.', 'AbortError'));
      xhr.send(body);
    });

  // Raw answers are fetched as bytes from the app origin, never sent as
  // JSON; a large one comes in pieces, fetched side by side and joined.
  const fetchRawAnswer = async (tokens) => {
    const pieces = await Promise.all(
      tokens.map((token) =>
        fetchBytes('app://localhost/__nimbra/bytes/' + token).then((xhr) =>
          xhr.status === 200 ? xhr.response : Promise.reject('raw answer lost'),
        ),
      ),
    );
    if (pieces.length === 1) return pieces[0];
    const joined = new Uint8Array(pieces.reduce((size, piece) => size + piece.byteLength, 0));
    let offset = 0;
    for (const piece of pieces) {
      joined.set(new Uint8Array(piece), offset);
      offset += piece.byteLength;
    }
    return joined.buffer;
  };

  const settle = (callId, ok, json) => {
    const call = pendingCalls.get(callId);
    if (!call) return;
    pendingCalls.delete(callId);
    const value = JSON.parse(json);
    if (!ok) {
      call.reject(value);
    } else if (value && typeof value === 'object' && Array.isArray(value.__nimbraBytes)) {
      fetchRawAnswer(value.__nimbraBytes).then(call.resolve, call.reject);
    } else {
      call.resolve(value);
    }
  };

  const deliver = (name, payloadJson) => {
    const handlers = listeners.get(name);
    if (!handlers) return;
    const payload = JSON.parse(payloadJson);
    for (const [id, handler] of [...handlers]) {
      try {
        handler({ event: name, id, payload });
      } catch (error) {
        console.error(error);
      }
    }
  };

  // The endpoint token of this document, issued by the host once the channel
  // is up; a page of another origin gets none.
  let resolveToken;
  const pageToken = new Promise((resolve) => (resolveToken = resolve));

  // The sound server's names of its default devices, once the channel is up; null without them.
  let resolveSoundServer;
  const soundServer = new Promise((resolve) => (resolveSoundServer = resolve));

  const send = (call) => (bridge ? bridge.invoke(call.name, call.args, call.id) : queuedCalls.push(call));

  const connect = () => {
    if (typeof qt === 'undefined' || !qt.webChannelTransport) {
      setTimeout(connect, 0);
      return;
    }
    const channel = new QWebChannel(qt.webChannelTransport, (ready) => {
      bridge = ready.objects.nimbra;
      bridge.answered.connect(settle);
      bridge.event.connect(deliver);
      bridge.pageToken((token) => resolveToken(token));
      queuedCalls.splice(0).forEach(send);
      resolveSoundServer(ready.objects.nimbraAudio || null);
      // Qt's own dialogs speak the document's language, also after it changes.
      const language = ready.objects.nimbraLanguage;
      if (language) {
        const tell = () => language.pageLanguage(document.documentElement.lang || '');
        new MutationObserver(tell).observe(document.documentElement, {
          attributes: true,
          attributeFilter: ['lang'],
        });
        tell();
      }
      // A translucent window's page script also holds the reader of its painted boxes.
      if (ready.objects.nimbraShape && typeof reportPaintedBoxes === 'function') {
        reportPaintedBoxes(ready.objects.nimbraShape);
      }
    });
    // The channel's own replies to the previous page find no callback here.
    const handleResponse = channel.handleResponse;
    channel.handleResponse = (message) => {
      if (Object.hasOwn(channel.execCallbacks, message.id)) handleResponse(message);
    };
  };
  connect();

  const isBytes = (value) => value instanceof ArrayBuffer || ArrayBuffer.isView(value);

  // A raw call that has no whole answer by then fails with its own message,
  // rather than leaving the page waiting on a connection that went quiet.
  const rawCallTimeoutMs = 120000;

  // Raw bodies go to the host's loopback endpoint; the page token tells the
  // host which window is calling.
  const invokeWithBytes = async (name, body, headers) => {
    const token = await pageToken;
    const abort = new AbortController();
    const timer = setTimeout(() => abort.abort(), rawCallTimeoutMs);
    try {
      const response = await nativeFetch(config.ipc.origin + '/invoke/' + encodeURIComponent(name), {
        method: 'POST',
        // As a blob: the engine hands a blob to the network faster than a buffer.
        body: new Blob([body]),
        headers: { ...headers, 'content-type': 'application/octet-stream', 'x-nimbra-token': token },
        signal: abort.signal,
      });
      const kind = response.headers.get('x-nimbra-answer');
      if (kind === 'bytes') return await response.arrayBuffer();
      const text = await response.text();
      if (kind === 'json') return JSON.parse(text);
      throw kind === 'rejection' ? JSON.parse(text) : 'ipc endpoint refused the call: ' + response.status;
    } catch (error) {
      if (abort.signal.aborted) {
        throw 'ipc endpoint did not answer ' + name + ' within ' + rawCallTimeoutMs / 1000 + ' s';
      }
      throw error;
    } finally {
      clearTimeout(timer);
    }
  };

  const invoke = (name, args = {}, options = {}) => {
    if (isBytes(args)) return invokeWithBytes(name, args, options.headers || {});
    return new Promise((resolve, reject) => {
      const id = nextCallId++;
      pendingCalls.set(id, { resolve, reject });
      send({ name, args: JSON.stringify(args === undefined ? {} : args), id });
    });
  };

  const convertFileSrc = (filePath) => 'asset://localhost/' + encodeURIComponent(filePath);

  const listen = (event, handler) => {
    const id = nextListenerId++;
    if (!listeners.has(event)) listeners.set(event, new Map());
    listeners.get(event).set(id, handler);
    return id;
  };

  const unlisten = (event, id) => {
    const handlers = listeners.get(event);
    if (handlers) handlers.delete(id);
  };

  // Qt's web view refuses fetch() on custom schemes; XHR works, so fetches of
  // app and asset addresses go through XHR.
  const nativeFetch = window.fetch.bind(window);
  const shellSchemes = ['app:', 'asset:'];
  const shellFetch = (input, init = {}) => {
    const request = input instanceof Request ? input : null;
    const url = new URL(request ? request.url : String(input), location.href);
    if (!shellSchemes.includes(url.protocol)) return nativeFetch(input, init);
    if (init.signal && init.signal.aborted) {
      return Promise.reject(new DOMException('The request was aborted.', 'AbortError'));
    }
    const headers = {};
    new Headers(init.headers || (request ? request.headers : undefined)).forEach((value, name) => {
      headers[name] = value;
    });
    const method = init.method || (request ? request.method : 'GET');
    return fetchBytes(url.href, method, headers, init.body === undefined ? null : init.body).then((xhr) => {
      const status = xhr.status === 0 ? 200 : xhr.status;
      const responseHeaders = new Headers();
      for (const line of xhr.getAllResponseHeaders().trim().split(/[\r\n]+/)) {
        const colon = line.indexOf(':');
        if (colon > 0) responseHeaders.append(line.slice(0, colon).trim(), line.slice(colon + 1).trim());
      }
      const body = status === 204 || status === 304 ? null : xhr.response;
      return new Response(body, { status, statusText: xhr.statusText, headers: responseHeaders });
    });
  };
  // Like the engine's own fetch, a bad address or header rejects the promise
  // rather than throwing.
  window.fetch = (input, init) => {
    try {
      return shellFetch(input, init);
    } catch (error) {
      return Promise.reject(error);
    }
  };

  // A link that would open a new window (a target, or Ctrl or Shift held) or
  // leave the app origin goes to the system's handler instead, for the
  // schemes the opener takes; the window itself never leaves the app origin.
  const systemSchemes = ['http:', 'https:', 'mailto:', 'tel:'];
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0) return;
    const link = event.target instanceof Element ? event.target.closest('a[href]') : null;
    if (!link) return;
    let url;
    try {
      url = new URL(link.href, location.href);
    } catch {
      return;
    }
    const newWindow = (link.target && link.target !== '_self') || event.ctrlKey || event.shiftKey;
    const leaves = url.origin !== location.origin;
    if ((!newWindow && !leaves) || !systemSchemes.includes(url.protocol)) return;
    event.preventDefault();
    invoke('plugin:opener|open_url', { url: url.href }).catch(() => {});
  });

  // A window without a system frame is moved by its own drag region: a press
  // of the primary button on an element marked "data-nimbra-drag-region", or
  // inside one but not on one of its controls, hands the move to the window
  // manager while the button is held.
  const controls = 'button, input, textarea, select, option, a[href], [contenteditable], [role="button"]';
  window.addEventListener('mousedown', (event) => {
    if (event.button !== 0 || !(event.target instanceof Element)) return;
    const region = event.target.closest('[data-nimbra-drag-region]');
    if (!region) return;
    const control = event.target.closest(controls);
    if (control && region.contains(control)) return;
    // No text selection starts under the moving window.
    event.preventDefault();
    invoke('plugin:window|start_dragging', {}).catch(() => {});
  });

  // Qt's build of the engine lacks the text it labels the system's default microphone and speaker with
  // (devices "default"), so their labels come empty. Once the page may see device names at all (the other
  // devices of the kind have theirs), they are named as the engine names them elsewhere: "Default - " and
  // the sound server's description of the device.
  if (navigator.mediaDevices && navigator.mediaDevices.enumerateDevices) {
    const enumerate = navigator.mediaDevices.enumerateDevices.bind(navigator.mediaDevices);
    const unnamed = (device, devices) =>
      device.deviceId === 'default' &&
      !device.label &&
      devices.some((other) => other.kind === device.kind && other.label);
    const named = (device, description) => {
      const info = {
        deviceId: device.deviceId,
        groupId: device.groupId,
        kind: device.kind,
        label: 'Default - ' + description,
      };
      return { ...info, toJSON: () => info };
    };
    navigator.mediaDevices.enumerateDevices = async () => {
      const devices = await enumerate();
      if (!devices.some((device) => unnamed(device, devices))) return devices;
      const server = await soundServer;
      const names = server ? JSON.parse(await new Promise((resolve) => server.defaultDevices(resolve))) : {};
      return devices.map((device) =>
        unnamed(device, devices) && typeof names[device.kind] === 'string' ? named(device, names[device.kind]) : device,
      );
    };
  }

  Object.defineProperty(window, '__NIMBRA_INTERNALS__', {
    value: Object.freeze({
      metadata: Object.freeze({
        currentWindow: Object.freeze({ label: config.label }),
        pageConfig: Object.freeze({ ...config.pageConfig }),
      }),
      invoke,
      convertFileSrc,
      listen,
      unlisten,
      emit: (event, payload) => invoke('plugin:event|emit', { event, payload }),
      emitTo: (target, event, payload) => invoke('plugin:event|emit_to', { target, event, payload }),
    }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
}
