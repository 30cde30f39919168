export const NodeWebSocket: typeof WebSocket;

export interface ServiceProcess {
  origin: string;
  control(name: string, ...args: unknown[]): Promise<unknown>;
  stop(): Promise<void>;
}

export function startServiceProcess(options?: { timeout?: number }): Promise<ServiceProcess>;
