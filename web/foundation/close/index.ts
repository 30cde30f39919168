// What closing the main window does: the member's choice, its dialog and the host's commands.
export { closeBehaviorStore, type CloseBehavior } from './closeBehaviorStore';
export { applyCloseBehavior, hideToTray, quitApp, type TrayLabels } from './closeCommands';
export { CloseDialog } from './CloseDialog';
