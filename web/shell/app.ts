// The application's own record, as the host reports it.
import { callPlugin } from './plugin';

export const appVersion = () => callPlugin<string>('app', 'version');
export const appName = () => callPlugin<string>('app', 'name');
export const appIdentifier = () => callPlugin<string>('app', 'identifier');
