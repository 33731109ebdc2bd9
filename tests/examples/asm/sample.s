# strlen.s - the length of a NUL-terminated string, x86-64, System V ABI.
#
# size_t my_strlen(const char *s): the string in %rdi, the length in %rax.

	.text
	.globl	my_strlen
	.type	my_strlen, @function
	.p2align 4
my_strlen:
	.cfi_startproc
	movq	%rdi, %rax		# rax walks the string
	testb	$7, %al			/* aligned to 8 bytes yet? */
	je	.Laligned
.Lbyte:
	cmpb	$0, (%rax)
	je	.Ldone
	incq	%rax
	testb	$7, %al
	jne	.Lbyte
.Laligned:
	movabsq	$0x0101010101010101, %rcx
	movabsq	$0x8080808080808080, %rdx
.Lword:
	movq	(%rax), %r8		# eight bytes at a time
	movq	%r8, %r9
	subq	%rcx, %r8
	notq	%r9
	andq	%r9, %r8
	andq	%rdx, %r8		# nonzero when a byte was zero
	jne	.Ltail
	addq	$8, %rax
	jmp	.Lword
.Ltail:
	cmpb	$0, (%rax)
	je	.Ldone
	incq	%rax
	jmp	.Ltail
.Ldone:
	subq	%rdi, %rax
	ret
	.cfi_endproc
	.size	my_strlen, .-my_strlen

	.section .rodata
greeting:
	.asciz	"hello"
