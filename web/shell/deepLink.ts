// The "tolvo:" links the program was started or reached with.
import { callPlugin } from './plugin';

export const currentDeepLinks = () => callPlugin<string[] | null>('deep-link', 'get_current');
