// The main window's overlay window manager, for the suite to drive from the main page as the overlay
// controller does.
import { overlayWindowManager } from '../../../web/overlay/overlayWindowManager';

Object.assign(window, { overlayWindowManager });
