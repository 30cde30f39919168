// The app's folders and path arithmetic, done by the host for its platform.
import { callPlugin } from './plugin';

export type BaseDirectory =
  | 'AppConfig'
  | 'AppData'
  | 'AppLocalData'
  | 'AppCache'
  | 'AppLog'
  | 'Home'
  | 'Temp'
  | 'Desktop'
  | 'Document'
  | 'Download'
  | 'Picture'
  | 'Video'
  | 'Audio';

export const resolveDirectory = (directory: BaseDirectory, path = '') =>
  callPlugin<string>('path', 'resolve_directory', { directory, path });
export const appConfigDir = () => resolveDirectory('AppConfig');
export const join = (...paths: string[]) => callPlugin<string>('path', 'join', { paths });
export const resolve = (...paths: string[]) => callPlugin<string>('path', 'resolve', { paths });
export const normalize = (path: string) => callPlugin<string>('path', 'normalize', { path });
export const dirname = (path: string) => callPlugin<string>('path', 'dirname', { path });
export const basename = (path: string) => callPlugin<string>('path', 'basename', { path });
export const extname = (path: string) => callPlugin<string>('path', 'extname', { path });
export const isAbsolute = (path: string) => callPlugin<boolean>('path', 'is_absolute', { path });
