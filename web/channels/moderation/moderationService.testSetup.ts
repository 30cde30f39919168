// The fake community service on loopback for the tests of moderation actions and slash commands: started once
// per test file and reset before each test, with the moderator "Mod" (u1) signed in with the given rights and
// ranked below "chief" and above everyone else; the toasts of the running test, and realtime sockets that are
// closed after it.
import { afterAll, afterEach, beforeAll, beforeEach, expect, vi } from 'vitest';
import { SESSION_TOKEN_KEY } from '../../foundation/auth/authSession';
import { onToast, type Toast } from '../../foundation/feedback/toasts';
import { NodeWebSocket, startServiceProcess, type ServiceProcess } from '../../../test/service/process.mjs';

export function useModerationService(rights: readonly string[]) {
  let service: ServiceProcess;
  const control = (name: string, ...args: unknown[]) => service.control(name, ...args);
  // One list for the whole file, emptied before each test.
  const toasts: Toast[] = [];
  const sockets: WebSocket[] = [];
  let stopToasts = () => {};

  beforeAll(async () => {
    service = await startServiceProcess();
  });
  afterAll(() => service.stop());

  beforeEach(async () => {
    await control('reset');
    vi.stubEnv('VITE_SERVICE_ORIGIN', service.origin);
    await control('setRoles', [
      { id: 'chief', name: 'Chief', color: 0, position: 0, permissions: '0' },
      { id: 'mod', name: 'Mod', color: 0, position: 1, permissions: '0' },
    ]);
    await control('setUserRoles', 'u1', ['mod']);
    await control('setUserRoles', 'chief', ['chief']);
    localStorage.setItem(
      SESSION_TOKEN_KEY,
      (await control('addMember', { id: 'u1', name: 'Mod', permissions: rights })) as string,
    );
    toasts.splice(0);
    stopToasts = onToast((toast) => toasts.push(toast));
    vi.spyOn(console, 'error').mockImplementation(() => {});
  });

  afterEach(() => {
    vi.restoreAllMocks();
    stopToasts();
    for (const socket of sockets.splice(0)) socket.close();
    vi.unstubAllEnvs();
    localStorage.clear();
  });

  /** Signs `id` in with a realtime socket; answers the socket and the frames it hears. */
  async function connect(id: string, fields: object = { name: 'Member ' + id }) {
    const token = await control('addMember', { id, ...fields });
    const socket = new NodeWebSocket(`${service.origin.replace('http', 'ws')}/ws/chat?token=${token}`);
    sockets.push(socket);
    const heard: Record<string, unknown>[] = [];
    socket.onmessage = (event) => heard.push(JSON.parse(String(event.data)));
    await vi.waitFor(() => expect(heard.some((frame) => frame.t === 'ready')).toBe(true));
    return { socket, heard };
  }

  return { control, toasts, connect, origin: () => service.origin };
}
