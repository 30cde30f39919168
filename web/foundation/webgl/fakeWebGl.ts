// For tests: a WebGL context that accepts every call and keeps count of them. The test decides whether the
// shaders compile; `live` lists the GPU objects created and not yet deleted.
import { vi } from 'vitest';

export function fakeWebGl(compiles = true) {
  const calls = new Map<string, ReturnType<typeof vi.fn<(...args: unknown[]) => void>>>();
  const live = new Set<object>();
  const loseContext = vi.fn();
  const gl = new Proxy({} as Record<string, unknown>, {
    get(_, name: string) {
      if (name === 'getShaderParameter' || name === 'getProgramParameter') return () => compiles;
      if (name === 'getShaderInfoLog' || name === 'getProgramInfoLog')
        return () => 'ERROR: 0:1: syntax error';
      if (name === 'getExtension') return () => ({ loseContext });
      if (name.startsWith('create')) {
        return () => {
          const made = { made: name };
          live.add(made);
          return made;
        };
      }
      if (!calls.has(name)) calls.set(name, vi.fn<(...args: unknown[]) => void>());
      const call = calls.get(name)!;
      return name.startsWith('delete')
        ? (object: object) => {
            live.delete(object);
            call(object);
          }
        : call;
    },
  });
  const called = (name: string) => calls.get(name)?.mock.calls.length ?? 0;
  /** Makes every canvas hand out this context. */
  const install = () => vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(gl as never);
  return { gl, called, live, loseContext, install };
}
