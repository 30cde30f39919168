// Ends or restarts the program.
import { callPlugin } from './plugin';

export const exit = (code = 0) => callPlugin<void>('process', 'exit', { code });
export const relaunch = () => callPlugin<void>('process', 'restart');
