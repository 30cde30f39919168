// Transient feedback shared by every screen: toasts, the confirmation dialog and the dialog frame.
export { confirmDialog, resolveConfirm, type ConfirmRequest } from './confirm';
export { ConfirmHost } from './ConfirmHost';
export { Modal, type ModalProps } from './Modal';
export { ToastHost } from './ToastHost';
export { onToast, pushToast, type Toast, type ToastInput, type ToastKind } from './toasts';
