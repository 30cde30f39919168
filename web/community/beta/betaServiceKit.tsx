// What the beta pages' tests share: the fake community service as its own program, members of each role
// signed in to it, the page rendered as one of them, and requests made as another.
import { render, screen } from '@solidjs/testing-library';
import type { Component } from 'solid-js';
import { afterAll, beforeAll, beforeEach, vi } from 'vitest';
import { SESSION_TOKEN_KEY } from '../../foundation/auth/authSession';
import { I18nProvider } from '../../i18n/I18nProvider';
import { startServiceProcess, type ServiceProcess } from '../../../test/service/process.mjs';

export interface Members {
  owner: string;
  ana: string;
  ben: string;
  outsider: string;
}

/** Starts the service for the file; before each test it is reset with an owner, two testers and an outsider. */
export function betaService() {
  let service: ServiceProcess;
  const members = {} as Members;
  beforeAll(async () => {
    service = await startServiceProcess();
  });
  afterAll(() => service.stop());
  beforeEach(async () => {
    await service.control('reset');
    vi.stubEnv('VITE_SERVICE_ORIGIN', service.origin);
    const add = async (member: object) => (await service.control('addMember', member)) as string;
    members.owner = await add({ id: 'o1', name: 'Olga', bypass: true, betaMember: true });
    members.ana = await add({ id: 'u1', name: 'Ana', betaMember: true });
    members.ben = await add({ id: 'u2', name: 'Ben', betaMember: true });
    members.outsider = await add({ id: 'u3', name: 'Cy' });
  });

  /** One request as the member with `token`; answers the parsed body, or rejects with the status. */
  async function as(token: string, method: string, path: string, body?: unknown) {
    const response = await fetch(service.origin + '/api' + path, {
      method,
      headers: { authorization: 'Bearer ' + token, 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    if (!response.ok) throw new Error(`${method} ${path}: ${response.status}`);
    const text = await response.text();
    return text ? JSON.parse(text) : undefined;
  }

  const control = (name: string, ...args: unknown[]) => service.control(name, ...args);
  return { members, as, control };
}

/** Renders `Page` for the member with `token` (the test's role mock gives the owner's powers). */
export function renderAs(Page: Component, token: string) {
  localStorage.setItem(SESSION_TOKEN_KEY, token);
  return render(() => (
    <I18nProvider>
      <Page />
    </I18nProvider>
  ));
}

export const button = (name: string) => screen.getByRole<HTMLButtonElement>('button', { name });
