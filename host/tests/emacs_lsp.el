;;; The Emacs set-up of docs/editors.md, in batch: lsp-mode starts `gensyn
;;; lsp' for a C file and colours it from the semantic tokens, and a
;;; description being written gets its warning at its line.
;;;   emacs -Q --batch -l emacs_lsp.el TOOL SCRATCH
(let* ((tool (nth 0 command-line-args-left))
       (scratch (file-name-as-directory (nth 1 command-line-args-left)))
       (c-file (expand-file-name "a.c" scratch))
       (description (expand-file-name "broken.INI" scratch)))
  (setq command-line-args-left nil)
  (make-directory scratch t)
  (with-temp-file c-file (insert "int main(void) /* note */\n{\n    return 0;\n}\n"))
  (with-temp-file description (insert "[FileTypes]\nTypes=*.zz\n[Keywrods]\nfoo\n"))
  (dolist (dir (directory-files "/usr/share/emacs/site-lisp/elpa-src" t "^[^.]"))
    (add-to-list 'load-path dir))
  (setq user-emacs-directory (expand-file-name "emacs.d/" scratch)
        lsp-session-file (expand-file-name "lsp-session" scratch)
        lsp-server-install-dir (expand-file-name "servers" scratch)
        ;; Only this server, whatever else the machine has for C.
        lsp-enabled-clients '(gensyn)
        lsp-enable-file-watchers nil
        lsp-headerline-breadcrumb-enable nil
        lsp-modeline-code-actions-enable nil
        lsp-modeline-diagnostics-enable nil
        lsp-modeline-workspace-status-enable nil
        lsp-lens-enable nil
        lsp-signature-auto-activate nil
        lsp-eldoc-enable-hover nil
        lsp-enable-snippet nil
        lsp-restart 'ignore)
  ;; As docs/editors.md has it.
  (require 'lsp-mode)
  (add-to-list 'lsp-language-id-configuration '(conf-windows-mode . "ini"))
  (lsp-register-client
   (make-lsp-client :new-connection (lsp-stdio-connection (list tool "lsp"))
                    :activation-fn (lsp-activate-on "c" "ini")
                    :server-id 'gensyn
                    :add-on? t))
  (setq lsp-semantic-tokens-enable t)
  (lsp-workspace-folders-add scratch)

  (defun face-at (text)
    (save-excursion
      (goto-char (point-min))
      (search-forward text)
      (let ((face (get-text-property (match-beginning 0) 'face)))
        (if (listp face) face (list face)))))
  (defun wait-for (what test)
    (let ((deadline (+ (float-time) 60)))
      (while (and (not (funcall test)) (< (float-time) deadline))
        (accept-process-output nil 0.2)
        (font-lock-ensure))
      (unless (funcall test)
        (message "emacs_lsp: %s did not come" what)
        (kill-emacs 1))))

  (find-file c-file)
  (c-mode)
  (lsp)
  (wait-for "the keyword colour" (lambda () (memq 'lsp-face-semhl-keyword (face-at "int"))))
  (dolist (expected '(("return" . lsp-face-semhl-keyword) ("note" . lsp-face-semhl-comment)))
    (unless (memq (cdr expected) (face-at (car expected)))
      (message "emacs_lsp: %s is %S, not %S" (car expected) (face-at (car expected)) (cdr expected))
      (kill-emacs 1)))

  (find-file description)
  (conf-windows-mode)
  (lsp)
  (wait-for "the description's warning"
            (lambda () (gethash description (lsp-diagnostics t))))
  (let ((diagnostic (car (gethash description (lsp-diagnostics t)))))
    ;; Line 3, counted from 0 in the protocol.
    (unless (= (lsp:position-line (lsp:range-start (lsp:diagnostic-range diagnostic))) 2)
      (message "emacs_lsp: the warning is not at line 3: %S" diagnostic)
      (kill-emacs 1)))
  (message "emacs_lsp: coloured and checked")
  ;; Close the files so that lsp-mode shuts the server down before Emacs
  ;; ends: at kill-emacs it may still write to the server after killing
  ;; it, and a batch Emacs dies of that SIGPIPE.
  (setq lsp-keep-workspace-alive nil)
  (dolist (file (list c-file description))
    (when (get-file-buffer file)
      (kill-buffer (get-file-buffer file))))
  (let ((deadline (+ (float-time) 30)))
    (while (and (seq-some #'process-live-p (process-list)) (< (float-time) deadline))
      (accept-process-output nil 0.1)))
  (when (seq-some #'process-live-p (process-list))
    (message "emacs_lsp: the server did not end: %S" (process-list))
    (kill-emacs 1))
  (kill-emacs 0))
