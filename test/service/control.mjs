// What a test may change in the fake service, callable in the same process
// (`service.control`) or over HTTP as POST /__control/<name> with the
// arguments as a JSON list, for a test that runs the service as a program.
import { randomUUID } from 'node:crypto';
import { allowedAccess } from './state.mjs';

export function createControl(state) {
  const control = {
    /** Signs `member` in (null signs out); answers the session's bearer token. */
    setMember(member, token = member ? 'fake-session-' + randomUUID() : null) {
      state.member = member ? { email: member.id + '@corvane.test', image: null, ...member } : null;
      state.token = member ? token : null;
      for (const socket of state.sockets) socket.close(1000, 'signed out');
      return state.token;
    },
    /** Changes fields of the access answer: allowed, linked, appBlocked, team, legal versions... */
    setAccess(fields) {
      Object.assign(state.access, fields);
      return state.access;
    },
    /** Makes `METHOD path` answer `status` with `body` until `allow` is called for it. */
    refuse(method, path, status, body = { code: 'refused' }) {
      state.refusals.set(method.toUpperCase() + ' ' + path, { status, body });
    },
    allow(method, path) {
      state.refusals.delete(method.toUpperCase() + ' ' + path);
    },
    /** Sends one realtime message to every open connection; answers how many got it. */
    push(message) {
      const text = JSON.stringify(message);
      for (const socket of state.sockets) socket.send(text);
      return state.sockets.size;
    },
    /** Back to the start: nobody signed in, access allowed, no refusals. */
    reset() {
      control.setMember(null);
      state.access = allowedAccess();
      state.refusals.clear();
    },
  };
  return control;
}

export function controlRoutes(control) {
  return Object.keys(control).map((name) => ({
    method: 'POST',
    path: '/__control/' + name,
    control: true,
    handle: ({ body }) => ({ result: control[name](...(Array.isArray(body) ? body : [])) ?? null }),
  }));
}
