// Hands links to the system: web pages, mail, telephone and store links.
import { callPlugin } from './plugin';

export const openUrl = (url: string) => callPlugin<void>('opener', 'open_url', { url });
export const revealItemInDir = (path: string) => callPlugin<void>('opener', 'reveal_item_in_dir', { path });
